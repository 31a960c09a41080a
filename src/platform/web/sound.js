// The game's sound on the browser's audio thread (an AudioWorklet processor, loaded by page.js).
// The page hands it samples through its message port, { at, samples }: 8-bit samples (128 is
// silence) for the context's sample `at` on, which replace what it kept from there, since the
// page hands over each time all it knows of what plays next. An empty `samples` stops it. It
// plays what it has for each sample of the context's clock, and silence where it has nothing;
// while it is fed, such a sample counts as a gap, told to the page ({ gaps }).
// { listen: true } has it send back what it plays ({ heard }), for the page's tests.

const SIZE = 1 << 16;  // samples kept, by the context's sample number
const MASK = SIZE - 1;

class RiloSound extends AudioWorkletProcessor {
  constructor() {
    super();
    this.store = new Float32Array(SIZE).fill(NaN);  // NaN: nothing to play there
    this.end = 0;      // the samples from here on are not known
    this.fed = false;
    this.gaps = 0;
    this.told = 0;     // the gaps last told
    this.listening = false;
    this.heard = [];
    this.port.onmessage = (event) => this.take(event.data);
  }

  take(message) {
    if (message.listen !== undefined) {
      this.listening = message.listen;
      this.heard = [];
      return;
    }
    const { at, samples } = message;
    const from = Math.max(at, currentFrame);
    if (samples.length === 0) {  // stopped
      for (let f = from; f < this.end && f < from + SIZE; ++f) this.store[f & MASK] = NaN;
      this.end = from;
      this.fed = false;
      return;
    }
    for (let f = Math.max(this.end, currentFrame); f < at && f < currentFrame + SIZE; ++f) this.store[f & MASK] = NaN;
    const to = Math.min(at + samples.length, currentFrame + SIZE);
    for (let f = from; f < to; ++f) this.store[f & MASK] = (samples[f - at] - 128) / 128;
    this.end = to;
    this.fed = true;
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    for (let i = 0; i < out.length; ++i) {
      const f = currentFrame + i;
      const sample = f < this.end ? this.store[f & MASK] : NaN;
      this.store[f & MASK] = NaN;  // played: never played again
      if (sample === sample) {
        out[i] = sample;
        if (this.listening) this.heard.push(sample);
      } else {
        out[i] = 0;
        if (this.fed) ++this.gaps;
      }
    }
    if (this.gaps !== this.told) {
      this.port.postMessage({ gaps: this.gaps });
      this.told = this.gaps;
    }
    if (this.heard.length >= 2048) {
      this.port.postMessage({ heard: Float32Array.from(this.heard) });
      this.heard = [];
    }
    return true;
  }
}

registerProcessor('rilo-sound', RiloSound);
