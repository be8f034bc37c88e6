// Writes the chrome's compiled-in script and style sheet: src/main.js bundled
// by esbuild from main.js and its modules, src/styles.css by Tailwind CSS with
// daisyUI from src/app.css. With --check, builds into a temporary folder and
// fails when the files in src/ differ from what their sources give.
import { build } from "esbuild";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const src = join(here, "..", "src");
const checking = process.argv.includes("--check");
const out = checking ? mkdtempSync(join(tmpdir(), "orvi-chrome-")) : src;

async function buildScript() {
  await build({
    entryPoints: [join(here, "main.js")],
    bundle: true,
    format: "esm",
    target: "es2022",
    legalComments: "none",
    charset: "utf8",
    outfile: join(out, "main.js"),
    logLevel: "warning",
  });
}

function buildStyles() {
  execFileSync(
    join(here, "node_modules", ".bin", "tailwindcss"),
    ["--input", join(src, "app.css"), "--output", join(out, "styles.css"), "--minify"],
    { cwd: here, stdio: ["ignore", "ignore", "inherit"] },
  );
}

function differing() {
  return ["main.js", "styles.css"].filter((name) => {
    const committed = join(src, name);
    return !existsSync(committed) || !readFileSync(committed).equals(readFileSync(join(out, name)));
  });
}

try {
  await buildScript();
  buildStyles();
  if (checking) {
    const stale = differing();
    if (stale.length) {
      console.error(`src/${stale.join(", src/")} not as generated from the chrome's sources: run npm run build in chrome/`);
      process.exitCode = 1;
    }
  }
} finally {
  if (checking) rmSync(out, { recursive: true, force: true });
}
