// Pictures of the page as the browser shows them: a small reader for the
// PNG screenshots the browsers give (8 bits a channel, not interlaced), and
// the comparisons the suite needs.
import zlib from "node:zlib";

export class Image {
    constructor(width, height, rgb) {
        this.width = width;
        this.height = height;
        this.rgb = rgb; // 3 bytes a pixel, rows top to bottom
    }

    static fromPng(buffer) {
        const signature = "89504e470d0a1a0a";
        if (buffer.subarray(0, 8).toString("hex") !== signature)
            throw new Error("not a PNG picture");
        let width = 0, height = 0, depth = 0, colour = 0, interlace = 0;
        const data = [];
        for (let at = 8; at < buffer.length;) {
            const length = buffer.readUInt32BE(at);
            const type = buffer.toString("latin1", at + 4, at + 8);
            const body = buffer.subarray(at + 8, at + 8 + length);
            if (type === "IHDR") {
                width = body.readUInt32BE(0);
                height = body.readUInt32BE(4);
                depth = body[8];
                colour = body[9];
                interlace = body[12];
            } else if (type === "IDAT") {
                data.push(body);
            } else if (type === "IEND") {
                break;
            }
            at += 12 + length;
        }
        const channels = { 0: 1, 2: 3, 4: 2, 6: 4 }[colour];
        if (depth !== 8 || !channels || interlace !== 0)
            throw new Error(`unsupported PNG: depth ${depth}, colour type ${colour}, interlace ${interlace}`);
        const raw = zlib.inflateSync(Buffer.concat(data));
        const stride = width * channels;
        const out = Buffer.alloc(width * height * channels);
        for (let y = 0; y < height; ++y) {
            const filter = raw[y * (stride + 1)];
            const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
            const row = out.subarray(y * stride, (y + 1) * stride);
            const up = y > 0 ? out.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
            for (let i = 0; i < stride; ++i) {
                const a = i >= channels ? row[i - channels] : 0;
                const b = up[i];
                const c = i >= channels ? up[i - channels] : 0;
                let v = line[i];
                switch (filter) {
                case 0: break;
                case 1: v += a; break;
                case 2: v += b; break;
                case 3: v += (a + b) >> 1; break;
                case 4: {
                    const p = a + b - c;
                    const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
                    v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                    break;
                }
                default: throw new Error(`bad PNG filter ${filter}`);
                }
                row[i] = v & 0xff;
            }
        }
        const rgb = Buffer.alloc(width * height * 3);
        for (let p = 0; p < width * height; ++p) {
            if (channels >= 3) {
                rgb[3 * p] = out[channels * p];
                rgb[3 * p + 1] = out[channels * p + 1];
                rgb[3 * p + 2] = out[channels * p + 2];
            } else {
                rgb.fill(out[channels * p], 3 * p, 3 * p + 3);
            }
        }
        return new Image(width, height, rgb);
    }

    pixel(x, y) {
        const i = 3 * (y * this.width + x);
        return [this.rgb[i], this.rgb[i + 1], this.rgb[i + 2]];
    }

    // The part inside box [left, top, width, height], with the boxes in
    // masks (in the same coordinates) painted black.
    crop([left, top, width, height], masks = []) {
        const rgb = Buffer.alloc(width * height * 3);
        for (let y = 0; y < height; ++y)
            this.rgb.copy(rgb, 3 * y * width, 3 * ((top + y) * this.width + left),
                          3 * ((top + y) * this.width + left + width));
        const part = new Image(width, height, rgb);
        for (const [mx, my, mw, mh] of masks)
            for (let y = Math.max(0, my - top); y < Math.min(height, my - top + mh); ++y)
                rgb.fill(0, 3 * (y * width + Math.max(0, mx - left)),
                         3 * (y * width + Math.min(width, mx - left + mw)));
        return part;
    }

    // The box of everything drawn on the background (the top-left pixel's
    // colour): in a screenshot of the page, the window; null when nothing is.
    drawnBox() {
        const bg = this.pixel(0, 0);
        let left = this.width, top = this.height, right = -1, bottom = -1;
        for (let y = 0; y < this.height; ++y)
            for (let x = 0; x < this.width; ++x) {
                const p = this.pixel(x, y);
                if (p[0] !== bg[0] || p[1] !== bg[1] || p[2] !== bg[2]) {
                    left = Math.min(left, x);
                    right = Math.max(right, x);
                    top = Math.min(top, y);
                    bottom = Math.max(bottom, y);
                }
            }
        return right < 0 ? null : [left, top, right - left + 1, bottom - top + 1];
    }

    count(predicate) {
        let n = 0;
        for (let p = 0; p < this.width * this.height; ++p)
            if (predicate(this.rgb[3 * p], this.rgb[3 * p + 1], this.rgb[3 * p + 2]))
                ++n;
        return n;
    }

    equals(other) {
        return other && this.width === other.width && this.height === other.height
            && this.rgb.equals(other.rgb);
    }

    // The PNG of this picture, for the failure folder.
    toPng() {
        const rows = Buffer.alloc((3 * this.width + 1) * this.height);
        for (let y = 0; y < this.height; ++y)
            this.rgb.copy(rows, y * (3 * this.width + 1) + 1, 3 * y * this.width, 3 * (y + 1) * this.width);
        const chunk = (type, body) => {
            const head = Buffer.alloc(8);
            head.writeUInt32BE(body.length, 0);
            head.write(type, 4, "latin1");
            const sum = Buffer.alloc(4);
            sum.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
            return Buffer.concat([head, body, sum]);
        };
        const header = Buffer.alloc(13);
        header.writeUInt32BE(this.width, 0);
        header.writeUInt32BE(this.height, 4);
        header[8] = 8;
        header[9] = 2;
        return Buffer.concat([Buffer.from("89504e470d0a1a0a", "hex"), chunk("IHDR", header),
                              chunk("IDAT", zlib.deflateSync(rows)), chunk("IEND", Buffer.alloc(0))]);
    }
}

function crc32(bytes) {
    let crc = ~0;
    for (const byte of bytes) {
        crc ^= byte;
        for (let k = 0; k < 8; ++k)
            crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
    }
    return ~crc >>> 0;
}
