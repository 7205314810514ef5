// Text for TextOutA (partner of platform/web/drawing.cpp), drawn and
// measured on a scratch canvas. Its size is in device pixels, as everything
// a window draws is: the histogram's labels fit its tick spacing at any
// device pixel ratio.

const textFont = '12px "DejaVu Sans", sans-serif';
export const scratch = document.createElement('canvas').getContext('2d', { willReadFrequently: true });

export function textSize(text) {
  scratch.font = textFont;
  const m = scratch.measureText(text);
  return { width: Math.ceil(m.width), height: Math.ceil(m.fontBoundingBoxAscent + m.fontBoundingBoxDescent) };
}

export function renderText(text, width, height) {
  const canvas = scratch.canvas;
  canvas.width = width;
  canvas.height = height;
  scratch.fillStyle = '#fff';
  scratch.fillRect(0, 0, width, height);
  scratch.font = textFont;
  scratch.textBaseline = 'top';
  scratch.fillStyle = '#000';
  scratch.fillText(text, 0, 0);
  return scratch.getImageData(0, 0, width, height).data;
}
