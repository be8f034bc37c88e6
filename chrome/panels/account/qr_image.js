// The QR code arrives as SVG text from the cloud service. It is shown as an
// image from a blob address, never put into the page as markup: an SVG
// document inside the chrome could run scripts that reach every host
// command, while an image runs none.
let lastUrl = null;

export function showQrImage(container, svg) {
  if (!container) return;
  if (lastUrl) URL.revokeObjectURL(lastUrl);
  lastUrl = null;
  const image = document.createElement("img");
  image.alt = "QR code";
  image.className = "size-full object-contain";
  if (typeof svg === "string" && svg) {
    lastUrl = URL.createObjectURL(new Blob([svg], { type: "image/svg+xml" }));
    image.src = lastUrl;
  }
  container.replaceChildren(image);
}
