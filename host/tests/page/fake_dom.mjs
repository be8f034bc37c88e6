// A few nodes with just what the highlighter's index and paths walk over:
// enough to run that logic under Node without a browser.

class FakeNode {
  constructor(nodeType) {
    this.nodeType = nodeType;
    this.parentNode = null;
    this.childNodes = [];
  }

  get firstChild() {
    return this.childNodes[0] || null;
  }

  get nextSibling() {
    if (!this.parentNode) return null;
    const siblings = this.parentNode.childNodes;
    return siblings[siblings.indexOf(this) + 1] || null;
  }

  get parentElement() {
    return this.parentNode && this.parentNode.nodeType === 1 ? this.parentNode : null;
  }
}

class FakeText extends FakeNode {
  constructor(text) {
    super(3);
    this.nodeValue = text;
  }
}

class FakeElement extends FakeNode {
  constructor(tag, classes = []) {
    super(1);
    this.localName = tag;
    this.tagName = tag.toUpperCase();
    const names = new Set(classes);
    this.classList = { contains: (name) => names.has(name) };
  }

  get previousElementSibling() {
    if (!this.parentNode) return null;
    const siblings = this.parentNode.childNodes;
    for (let i = siblings.indexOf(this) - 1; i >= 0; i--) {
      if (siblings[i].nodeType === 1) return siblings[i];
    }
    return null;
  }
}

// h('p', { class: ['a'] }, 'text', h('b', {}, 'bold')) builds an element tree;
// strings become text nodes.
function h(tag, attributes, ...children) {
  const element = new FakeElement(tag, (attributes && attributes.class) || []);
  for (const child of children) {
    const node = typeof child === 'string' ? new FakeText(child) : child;
    node.parentNode = element;
    element.childNodes.push(node);
  }
  return element;
}

export { h };
