// Texts between the program's Latin-1 bytes and the page's strings.

export function latin1(heap, pointer, length) {
  let text = '';
  for (let i = 0; i < length; i += 4096)
    text += String.fromCharCode.apply(null, heap.subarray(pointer + i, pointer + Math.min(length, i + 4096)));
  return text;
}

// What Win32 makes of a character with no Latin-1 code: '?'.
export function toLatin1(text) {
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) {
    const code = text.charCodeAt(i);
    bytes[i] = code < 256 ? code : 0x3F;
  }
  return bytes;
}
