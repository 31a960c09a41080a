// One frame's drawing of the play field (the tile map under the view, then 200 sprites with
// transparent pixels) against a plain copy of a surface of the same size. The goal is a repaint
// within four times the copy (bench/run prints the ratio). Only the drawing is timed, not the
// presentation.
#include <benchmark/benchmark.h>

#include <vector>

#include "SurfaceCopy.h"
#include "engine/base/Forms.h"
#include "engine/render/SSprPnt.h"
#include "platform/Platform.h"

namespace {

struct BenchForm : TForm {
  void OnKeyDown(int) override {}
  void OnKeyUp(int) override {}
  void OnMouseDown(int, int) override {}
  void OnIdle() override {}
  void OnClose() override {}
};

// A deterministic scatter for the fixture (not the game's generator: nothing here is game
// state).
uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

// Ten opaque 32 x 32 map cells, then ten 32 x 32 sprites that are a disc with holes (about
// 40 % of their pixels transparent).
plat::Picture FixtureSheet() {
  plat::Picture p;
  p.Width = 20 * 35 + 1;
  p.Height = 35;
  p.Pixels.assign(size_t(p.Width) * p.Height, plat::Rgb{0, 0, 0});
  const plat::Rgb frame{255, 0, 255};
  for (int k = 0; k < 20; ++k) {
    const int x0 = 1 + 35 * k, y0 = 1;
    for (int i = 0; i < 34; ++i) {
      p.At(x0 + i, y0) = p.At(x0 + i, y0 + 33) = frame;
      p.At(x0, y0 + i) = p.At(x0 + 33, y0 + i) = frame;
    }
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const uint32_t h = Hash(uint32_t(k * 4096 + y * 32 + x));
        plat::Rgb c{uint8_t(h), uint8_t(h >> 8), uint8_t(h >> 16 & 0x7F)};
        if (k >= 10) {
          const int dx = x - 16, dy = y - 16;
          if (dx * dx + dy * dy > 15 * 15 || (x + y) % 7 == 0) c = frame;
        }
        p.At(x0 + 1 + x, y0 + 1 + y) = c;
      }
    }
  }
  return p;
}

struct Scene {
  BenchForm form;
  TSpritePaint spr{&form};
  std::vector<TSSAttr*> sprites;

  explicit Scene(int spriteCount) {
    spr.Width = 512;
    spr.Height = 384;
    spr.SetMapSize(198, 15, 32, 32);
    spr.OverRight = 256;
    spr.AdjustX = 128;
    spr.CreateBm();
    spr.MakeDib();
    plat::Picture sheet = FixtureSheet();
    spr.Pats.CutSheet(sheet);
    for (int cy = 0; cy < 15; ++cy)
      for (int cx = 0; cx < 198; ++cx) {
        const uint32_t h = Hash(uint32_t(cx * 31 + cy * 7919));
        spr.SetCell(cx, cy, int32_t(h % 10), (h >> 8 & 1) != 0);
      }
    for (int i = 0; i < spriteCount; ++i) {
      const uint32_t h = Hash(uint32_t(i + 100000));
      // View positions within the fit rule: -127 ... 607 across, -31 ... 382 down.
      const int32_t x = int32_t(h % 735) - 127, y = int32_t((h >> 10) % 414) - 31;
      sprites.push_back(spr.AddSprite(x, y, 10 + int32_t(h >> 20) % 10, (h >> 30 & 1) != 0));
    }
  }
};

void BM_Repaint(benchmark::State& state) {
  Scene scene(int(state.range(0)));
  int32_t step = 0;
  for (auto _ : state) {
    // The view moves like a scrolling frame: new cell offsets every time.
    scene.spr.SetScroll(step * 3, (step / 7) % 40);
    scene.spr.DrawBits(scene.spr.Bits);
    benchmark::DoNotOptimize(scene.spr.Bits);
    benchmark::ClobberMemory();
    step += 1;
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 768 * 448);
}
BENCHMARK(BM_Repaint)->Arg(0)->Arg(200);  // the map alone, and the map with 200 sprites

BENCHMARK(BM_MemcpySurface);

}  // namespace

BENCHMARK_MAIN();
