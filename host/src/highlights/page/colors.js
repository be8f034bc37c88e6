// The six highlight colours, in the order of the swatches.

const COLORS = [
  { id: 'yellow', label: 'Yellow', hex: '#fef08a' },
  { id: 'green', label: 'Green', hex: '#bbf7d0' },
  { id: 'blue', label: 'Blue', hex: '#bae6fd' },
  { id: 'pink', label: 'Pink', hex: '#fbcfe8' },
  { id: 'orange', label: 'Orange', hex: '#fed7aa' },
  { id: 'purple', label: 'Purple', hex: '#e9d5ff' },
];

// Marks are drawn only in colours of the table; the key itself still goes to
// the cloud as the user chose it.
function safeColor(key) {
  return COLORS.some((color) => color.id === key) ? key : 'yellow';
}

export { COLORS, safeColor };
