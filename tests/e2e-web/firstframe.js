// Test-only, put into the page by the suite and the browser bench before
// the page's own scripts: notes when the browser first draws a window.
// A window's first frame is its picture put on a 2D canvas whole (Qt 6.8),
// or its upload to WebGL (a texture at least the window's size) and the
// first draw after it (Qt 6.4). The time, in ms since the page began to
// load, lands in window.__firstFrame; where a 2D canvas's window was on
// the page then (its top-left corner, in page pixels), in
// window.__firstFramePlace, and the picture's size in its own pixels in
// window.__firstFrameSize.
(() => {
    let uploaded = false;
    const upload = (width, height) => {
        if (width >= 700 && height >= 500)
            uploaded = true;
    };
    const draw = () => {
        if (uploaded && window.__firstFrame === undefined)
            window.__firstFrame = performance.now();
    };
    const canvas2d = window.CanvasRenderingContext2D?.prototype;
    if (canvas2d) {
        const putImageData = canvas2d.putImageData;
        canvas2d.putImageData = function (image, ...a) {
            // Only a put of the whole picture: dirty rectangles are parts of it.
            const [w, h] = a.length >= 6 ? [a[4], a[5]] : [image.width, image.height];
            upload(w, h);
            const result = putImageData.call(this, image, ...a);
            if (uploaded && window.__firstFrame === undefined) {
                const r = this.canvas.getBoundingClientRect();
                window.__firstFramePlace = [r.left + scrollX, r.top + scrollY];
                window.__firstFrameSize = [w, h];
            }
            draw();
            return result;
        };
    }
    for (const gl of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
        if (!gl)
            continue;
        const proto = gl.prototype;
        const texImage2D = proto.texImage2D, texSubImage2D = proto.texSubImage2D;
        const drawArrays = proto.drawArrays, drawElements = proto.drawElements;
        proto.texImage2D = function (...a) {
            if (a.length >= 9)
                upload(a[3], a[4]);
            return texImage2D.apply(this, a);
        };
        proto.texSubImage2D = function (...a) {
            if (a.length >= 9)
                upload(a[4], a[5]);
            return texSubImage2D.apply(this, a);
        };
        proto.drawArrays = function (...a) {
            draw();
            return drawArrays.apply(this, a);
        };
        proto.drawElements = function (...a) {
            draw();
            return drawElements.apply(this, a);
        };
    }
})();
