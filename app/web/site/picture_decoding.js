// A picture made into the BMP colorop-batch prepare makes of it, by the
// module (app/web/put_picture.cpp): JPEG, PNG, GIF, WebP and AVIF decoded by
// the browser itself, upright as their orientation says and in sRGB; HEIC,
// which Chromium does not read, by libheif built for WebAssembly (libheif.js,
// loaded on first use); anything else (PNM, ...) by the module's own copy of
// prepare, which names what it does not read. Decoded pixels reach the
// module in bands of rows, after the module has accepted the picture's size:
// nothing as large as the picture is allocated for a size it refuses, and
// the size a picture's header claims is judged before it is decoded.
import { latin1 } from './latin1.js';

const BAND_BYTES = 1 << 22;  // a band of rows, about 4 MB

function startsWith(head, at, text) {
  return head.length >= at + text.length && [...text].every((c, i) => head[at + i] === c.charCodeAt(0));
}

// The format the first bytes announce, for those the page decodes: the same
// signatures as prepare's (prepare/picture_decoder.cpp).
function pageFormat(head) {
  if (startsWith(head, 0, '\x89PNG')) return 'PNG';
  if (startsWith(head, 0, '\xFF\xD8')) return 'JPEG';
  if (startsWith(head, 0, 'GIF8')) return 'GIF';
  if (startsWith(head, 0, 'RIFF') && startsWith(head, 8, 'WEBP')) return 'WebP';
  if (!startsWith(head, 4, 'ftyp')) return null;
  if (['avif', 'avis'].some((brand) => startsWith(head, 8, brand))) return 'AVIF';
  if (['heic', 'heix', 'heim', 'heis', 'hevc', 'hevx', 'mif1', 'msf1'].some((brand) => startsWith(head, 8, brand)))
    return 'HEIC';
  return null;
}

// Whether a PNG carries an ICC profile (an iCCP chunk before its pixels).
// Only then is it converted to sRGB: its gAMA and cHRM chunks are left
// alone, as prepare leaves them.
async function pngHasProfile(file) {
  for (let at = 8; at + 8 <= file.size;) {
    const chunk = new DataView(await file.slice(at, at + 8).arrayBuffer());
    if (chunk.byteLength < 8) return false;
    const type = String.fromCharCode(chunk.getUint8(4), chunk.getUint8(5), chunk.getUint8(6), chunk.getUint8(7));
    if (type === 'iCCP') return true;
    if (type === 'IDAT' || type === 'IEND') return false;
    at += 12 + chunk.getUint32(0);
  }
  return false;
}

// The size a JPEG, PNG, GIF or WebP header claims, as { width, height }, or
// null where it says none the page can read (the decoder then judges).
async function claimedSize(file, format) {
  const bytes = async (at, length) => new DataView(await file.slice(at, at + length).arrayBuffer());
  if (format === 'PNG') {
    const head = await bytes(12, 12);
    return head.byteLength === 12 && head.getUint32(0) === 0x49484452  // IHDR
      ? { width: head.getUint32(4), height: head.getUint32(8) } : null;
  }
  if (format === 'GIF') {
    const head = await bytes(6, 4);
    return head.byteLength === 4 ? { width: head.getUint16(0, true), height: head.getUint16(2, true) } : null;
  }
  if (format === 'WebP') {
    const head = await bytes(12, 18);
    if (head.byteLength < 18) return null;
    const chunk = head.getUint32(0);
    const uint24 = (at) => head.getUint16(at, true) + (head.getUint8(at + 2) << 16);
    if (chunk === 0x56503858)  // VP8X: the canvas
      return { width: uint24(12) + 1, height: uint24(15) + 1 };
    if (chunk === 0x5650384C) {  // VP8L: 14 bits each after the signature byte
      const bits = head.getUint32(9, true);
      return { width: (bits & 0x3FFF) + 1, height: ((bits >>> 14) & 0x3FFF) + 1 };
    }
    if (chunk === 0x56503820)  // "VP8 ": after the frame tag and start code
      return { width: head.getUint16(14, true) & 0x3FFF, height: head.getUint16(16, true) & 0x3FFF };
    return null;
  }
  if (format === 'JPEG') {
    // The first start-of-frame marker's sizes, past the segments before it.
    for (let at = 2; at + 9 <= file.size;) {
      const segment = await bytes(at, 9);
      if (segment.byteLength < 9 || segment.getUint8(0) !== 0xFF) return null;
      const marker = segment.getUint8(1);
      if (marker === 0xFF) { at += 1; continue; }  // fill
      if (marker >= 0xC0 && marker <= 0xCF && ![0xC4, 0xC8, 0xCC].includes(marker))
        return { width: segment.getUint16(7), height: segment.getUint16(5) };
      if (marker === 0xD8 || marker === 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { at += 2; continue; }
      if (marker === 0xDA || marker === 0xD9) return null;
      at += 2 + segment.getUint16(2);
    }
  }
  return null;
}

function refusal() {
  const text = Module._colorop_picture_refusal();
  return latin1(HEAPU8, text, HEAPU8.indexOf(0, text) - text);
}

// The Blob of the file the module made (parts: what colorop_*_picture gave),
// or the Refused with its reason.
function made(parts) {
  if (!parts) throw new Refused(refusal());
  try {
    const [header, headerLength, image, imageLength] = HEAPU32.subarray(parts >> 2, (parts >> 2) + 4);
    return new Blob([HEAPU8.subarray(header, header + headerLength), HEAPU8.subarray(image, image + imageLength)]);
  } finally {
    Module._colorop_release_prepared();
  }
}

export class Refused extends Error {}

// size (fit within bounds, each as { width, height }) as --fit makes it.
export function fitWithin(size, bounds) {
  const at = Module._colorop_fit_within(size.width, size.height, bounds.width, bounds.height) >> 2;
  return { width: HEAP32[at], height: HEAP32[at + 1] };
}

// A picture the page decodes, for the module: its size as stored, how it is
// turned upright (orientation, as prepare numbers them), and rows(into, y,
// count) writing count stored rows from y as RGBA into a band (or
// promising to).
async function browserPicture(file, format) {
  // A picture bomb is refused on its header, before the browser decodes it.
  if (format === 'AVIF') await judgedIsoMedia(file);
  const claimed = await claimedSize(file, format);
  if (claimed && !Module._colorop_may_decode(claimed.width, claimed.height)) throw new Refused(refusal());
  const options = { imageOrientation: 'from-image', premultiplyAlpha: 'none',
                    colorSpaceConversion: format !== 'PNG' || await pngHasProfile(file) ? 'default' : 'none' };
  let bitmap;
  try {
    bitmap = await createImageBitmap(file, options);
  } catch (error) {
    throw new Refused(`a ${format} picture this browser cannot decode (${error.message})`);
  }
  // Translucent pixels come back through premultiplied alpha; over white
  // they are as exact as unpremultiplied ones (checked by the browser test
  // over every color and alpha).
  const frame = typeof VideoFrame === 'function' ? new VideoFrame(bitmap, { timestamp: 0, alpha: 'keep' }) : null;
  const orientation = frame && !frame.flip ? { 0: 1, 90: 6, 180: 3, 270: 8 }[frame.rotation] : undefined;
  if (orientation) {
    // The frame's rows as stored, copied without a canvas (a third of its
    // time), and turned upright by the module.
    const { x, y: top, width, height } = frame.visibleRect;
    bitmap.close();
    return {
      width,
      height,
      orientation,
      rows: (into, y, count) => frame.copyTo(into, { rect: { x, y: top + y, width, height: count }, format: 'RGBA',
                                                     colorSpace: 'srgb' }),
      close() { frame.close(); },
    };
  }
  frame?.close();
  let canvas = null, context = null;
  return {
    width: bitmap.width,
    height: bitmap.height,
    orientation: 1,
    rows(into, y, count) {
      if (!context) {
        canvas = new OffscreenCanvas(bitmap.width, count);
        context = canvas.getContext('2d', { willReadFrequently: true });
        context.globalCompositeOperation = 'copy';
        context.imageSmoothingEnabled = false;
      }
      context.drawImage(bitmap, 0, y, bitmap.width, count, 0, 0, bitmap.width, count);
      into.set(context.getImageData(0, 0, bitmap.width, count).data.subarray(0, bitmap.width * count * 4));
    },
    close() { bitmap.close(); },
  };
}

let heifLibrary = null;
function libheif() {
  heifLibrary ??= import('./libheif.js').then(({ default: load }) => new Promise((resolve, reject) => {
    // Called as the module's own method, once it can be used (maybe before
    // load returns).
    load({ onRuntimeInitialized() { resolve(this); }, onAbort: reject });
  }));
  return heifLibrary;
}

// The file's bytes, copied into a block of the module's memory, and what
// the module's size reader returned for them (0 when it found no size it
// takes; else where in HEAP32 the width and height are).
async function inModule(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const block = Module._colorop_picture_block(bytes.length);
  if (!block) throw new Refused(refusal());
  HEAPU8.set(bytes, block);
  return { bytes, block, sized: Module._colorop_picture_size(block, bytes.length) };
}

// A HEIC's or AVIF's bytes, once the module has read the size its boxes
// claim for the primary image: one claiming more pixels than prepare
// decodes, or none, is refused before it is decoded.
async function judgedIsoMedia(file) {
  const { bytes, block, sized } = await inModule(file);
  Module._free(block);
  if (!sized) throw new Refused(refusal());
  return bytes;
}

// The primary image of a HEIC, turned and mirrored as it says (libheif does
// that while decoding).
async function heifPicture(file) {
  const bytes = await judgedIsoMedia(file);
  const library = await libheif();
  const decoder = new library.HeifDecoder();
  const images = decoder.decode(bytes);
  if (!images.length) throw new Refused('a HEIC picture that cannot be decoded');
  const image = images.find((candidate) => candidate.is_primary()) ?? images[0];
  const width = image.get_width(), height = image.get_height();
  let pixels = null;
  const release = () => { for (const each of images) each.free(); };
  return {
    width,
    height,
    async decode() {
      const target = { data: new Uint8ClampedArray(width * height * 4), width, height };
      if (!(await new Promise((resolve) => image.display(target, resolve))))
        throw new Refused('a HEIC picture that cannot be decoded');
      pixels = target.data;
    },
    orientation: 1,
    rows(into, y, count) { into.set(pixels.subarray(y * width * 4, (y + count) * width * 4)); },
    close: release,
  };
}

// The picture's rows through the module, fitted within fit (or at full size
// when null): the file's Blob.
async function throughModule(picture, fit) {
  const { width, height, orientation } = picture;
  const bandRows = Math.max(1, Math.min(height, Math.floor(BAND_BYTES / (width * 4))));
  const band = Module._colorop_start_decoded(width, height, orientation, fit?.width ?? 0, fit?.height ?? 0, bandRows);
  if (!band) throw new Refused(refusal());
  // Rows are copied into the module's memory only after each wait: a
  // command the program runs meanwhile may grow it, which replaces HEAPU8.
  // The next band is asked for before the module takes this one, in a
  // second buffer, so that the browser copies it meanwhile.
  const buffers = [new Uint8Array(width * 4 * bandRows), new Uint8Array(width * 4 * bandRows)];
  const ask = (y) => {
    const count = Math.min(bandRows, height - y);
    const bytes = buffers[(y / bandRows) % 2].subarray(0, width * 4 * count);
    return { count, bytes, written: picture.rows(bytes, y, count) };
  };
  let next = null;
  try {
    await picture.decode?.();
    next = ask(0);
    for (let y = 0; y < height; y += bandRows) {
      const { count, bytes, written } = next;
      await written;
      next = y + bandRows < height ? ask(y + bandRows) : null;
      HEAPU8.set(bytes, band);
      Module._colorop_add_decoded_rows(count);
    }
  } catch (error) {
    await Promise.resolve(next?.written).catch(() => {});
    Module._colorop_finish_decoded();
    throw error;
  }
  return made(Module._colorop_finish_decoded());
}

// A file the module decodes itself, whole.
async function moduleFile(file) {
  const { bytes, block, sized } = await inModule(file);
  const at = sized >> 2;
  let held = true;  // until the module has released it
  return {
    width: at ? HEAP32[at] : 0,
    height: at ? HEAP32[at + 1] : 0,
    make(fit) {
      held = false;
      return made(Module._colorop_prepare_picture(block, bytes.length, fit?.width ?? 0, fit?.height ?? 0));
    },
    close() { if (held) Module._free(block); },
  };
}

// What the page makes of a picture file: its upright size, and make(fit),
// the BMP's Blob fitted within fit (or at full size when null); throws
// Refused with the reason, in colorop-batch's words where the module says
// it.
export async function openPicture(file) {
  const format = pageFormat(new Uint8Array(await file.slice(0, 16).arrayBuffer()));
  if (!format) return moduleFile(file);
  const picture = format === 'HEIC' ? await heifPicture(file) : await browserPicture(file, format);
  const turned = picture.orientation >= 5;
  return { width: turned ? picture.height : picture.width, height: turned ? picture.width : picture.height,
           make: (fit) => throughModule(picture, fit), close: () => picture.close() };
}
