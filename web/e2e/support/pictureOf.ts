import type { Page } from 'playwright-core';

/**
 * The decoded picture of the image at `selector`: its size, the colour at its centre, and
 * how many of its opaque pixels are dark (drawn ink).
 */
export const pictureOf = (page: Page, selector: string) =>
  page.locator(selector).evaluate(async (element) => {
    const image = element as HTMLImageElement;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.naturalWidth;
    canvas.height = image.naturalHeight;
    const context = canvas.getContext('2d')!;
    context.drawImage(image, 0, 0);
    const [r, g, b, a] = context.getImageData(canvas.width >> 1, canvas.height >> 1, 1, 1).data;
    const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
    let dark = 0;
    for (let offset = 0; offset < data.length; offset += 4)
      if (data[offset + 3]! > 128 && data[offset]! < 100) dark += 1;
    return { width: image.naturalWidth, height: image.naturalHeight, centre: [r, g, b, a], dark };
  });
