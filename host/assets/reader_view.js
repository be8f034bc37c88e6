// Reader view: the page's main text in one calm column over the page, which
// stays untouched underneath. Running the script again takes it away.
(function () {
  const OVERLAY_ID = 'orvi-reader-overlay';
  const existing = document.getElementById(OVERLAY_ID);
  if (existing) {
    existing.remove();
    return;
  }
  const root = document.querySelector('article, main, [role="main"]') || document.body;
  if (!root) return;
  const title = document.title || location.hostname;

  const blocks = [];
  root.querySelectorAll('h1, h2, h3, p, li, blockquote, pre').forEach(function (element) {
    const text = (element.innerText || '').trim();
    if (text) blocks.push({ tag: element.tagName.toLowerCase(), text: text });
  });

  const overlay = document.createElement('div');
  overlay.id = OVERLAY_ID;
  overlay.style.cssText =
    'position:fixed;inset:0;z-index:2147483647;overflow-y:auto;background:#faf8f5;color:#1f1f1f;' +
    'font-family:Georgia,serif;padding:48px 24px 96px;line-height:1.75;font-size:18px;';
  const column = document.createElement('div');
  column.style.cssText = 'max-width:680px;margin:0 auto;';

  const close = document.createElement('button');
  close.textContent = 'Close Reader';
  close.style.cssText =
    'position:fixed;top:16px;right:20px;padding:8px 14px;border-radius:8px;border:1px solid #d4d0c8;' +
    'background:#fff;color:#1f1f1f;font-family:system-ui,sans-serif;font-size:13px;cursor:pointer;';
  close.addEventListener('click', function () {
    overlay.remove();
  });

  const heading = document.createElement('h1');
  heading.textContent = title;
  heading.style.cssText = 'font-size:32px;line-height:1.25;margin:0 0 24px;font-family:system-ui,sans-serif;';
  column.appendChild(heading);

  function addBlock(tag, text) {
    const block = document.createElement(tag);
    block.style.margin = '0 0 16px';
    block.textContent = text;
    column.appendChild(block);
  }
  if (blocks.length === 0) {
    addBlock('p', (root.innerText || '').trim());
  } else {
    blocks.forEach(function (block) {
      if (block.tag === 'li') addBlock('p', '\u2022 ' + block.text);
      else addBlock(block.tag, block.text);
    });
  }

  overlay.appendChild(close);
  overlay.appendChild(column);
  document.documentElement.appendChild(overlay);
})();
