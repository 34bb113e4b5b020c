// Test-only, put into the page by the suite and the browser bench before
// the page's own scripts: notes when the browser first draws a window.
// A window's first frame is its picture put on a 2D canvas whole. The
// time, in ms since the page began to load, lands in window.__firstFrame;
// where the window was on the page then (its canvas's top-left corner, in
// page pixels), in window.__firstFramePlace, and the picture's size in its
// own pixels in window.__firstFrameSize.
(() => {
    const canvas2d = CanvasRenderingContext2D.prototype;
    const putImageData = canvas2d.putImageData;
    canvas2d.putImageData = function (image, ...a) {
        const result = putImageData.call(this, image, ...a);
        // Only a put of the whole picture: dirty rectangles are parts of it.
        const [w, h] = a.length >= 6 ? [a[4], a[5]] : [image.width, image.height];
        if (w >= 700 && h >= 500 && window.__firstFrame === undefined) {
            const r = this.canvas.getBoundingClientRect();
            window.__firstFramePlace = [r.left + scrollX, r.top + scrollY];
            window.__firstFrameSize = [w, h];
            window.__firstFrame = performance.now();
        }
        return result;
    };
})();
