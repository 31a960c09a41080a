// The pattern inventory: every pattern the game draws and its size. The sizes set the hit boxes
// and the sprite fit, so a source of another size is an error; docs/art.md lists the same table
// (a test holds its counts to the generated header). A pattern's name comes from its source
// file, but the four map sheets share one layout, whose cells are named here.
#include "Sheetc.h"

namespace sheetc {

namespace {

void Add(SheetSpec& s, int count, int w, int h, bool opaque = false) {
  for (int i = 0; i < count; ++i) s.Patterns.push_back({w, h, opaque, ""});
}

std::vector<SheetSpec> MakeInventory() {
  std::vector<SheetSpec> all;

  SheetSpec j{"Rilo-J", "J", {}};
  Add(j, 2, 32, 32);    // 0, 1 hero walk / fall
  Add(j, 2, 32, 12);    // 2, 3 propeller still / spinning
  Add(j, 1, 16, 8);     // 4 shot
  Add(j, 3, 24, 24);    // 5, 6, 7 spark
  Add(j, 2, 32, 32);    // 8, 9 hero hurt
  Add(j, 11, 16, 12);   // 10 … 19 pop-up hundreds 1 … 10, 20 the pop-up's "00"
  Add(j, 1, 32, 32, true);  // 21 blank cell (title and game-over backdrop)
  Add(j, 1, 32, 32);    // 22 turning
  Add(j, 1, 29, 28);    // 23 hero with propeller (also the head-up picture)
  Add(j, 2, 32, 32);    // 24, 25 low power
  all.push_back(j);

  // 0 sky, 1 its rare variant; 2 … 8 solid: 2 top with one open side, 3 flat top, 4 body with
  // one open side, 5 body, 6 body with an inner corner, 7 an extra, 8 hazard; 9 another extra.
  // Rilo-M4's 7, 8 and 9 are the rows of the fortress wall the ending writes.
  for (const char* name : {"Rilo-M1", "Rilo-M2", "Rilo-M3", "Rilo-M4"}) {
    SheetSpec m{name, "Map", {}};
    for (const char* cell : {"sky", "sky-variant", "top-edge", "top", "edge", "body",
                             "inner-corner", "body-extra", "hazard", "extra"})
      m.Patterns.push_back({32, 32, true, cell});
    all.push_back(m);
  }

  SheetSpec e{"Rilo-E", "E", {}};
  Add(e, 1, 8, 8);      // 0 bullet
  Add(e, 2, 24, 24);    // 1, 2 butterfly
  Add(e, 2, 24, 32);    // 3, 4 penguin walk
  Add(e, 2, 32, 32);    // 5, 6 squid closed / open
  Add(e, 2, 32, 32);    // 7, 8 monkey walk
  Add(e, 2, 32, 32);    // 9, 10 monkey tumbling
  Add(e, 2, 32, 24);    // 11, 12 bird
  Add(e, 1, 16, 32);    // 13 vine segment
  Add(e, 1, 24, 24);    // 14 insect descending
  Add(e, 2, 24, 24);    // 15, 16 insect flying
  Add(e, 2, 16, 16);    // 17, 18 cell
  Add(e, 1, 24, 32);    // 19 penguin standing
  Add(e, 4, 16, 16);    // 20 … 23 chain link
  Add(e, 3, 32, 16);    // 24, 25, 26 fighter level / sinking / climbing
  Add(e, 1, 32, 24);    // 27 tank
  Add(e, 2, 32, 32);    // 28, 29 ringed enemy closed / open
  all.push_back(e);

  SheetSpec cb{"Rilo-CB", "CB", {}};
  Add(cb, 2, 96, 48);   // 0, 1 rain cloud
  Add(cb, 1, 4, 12);    // 2 raindrop
  Add(cb, 2, 96, 48);   // 3, 4 dark cloud
  Add(cb, 1, 24, 24);   // 5 thunder spark
  Add(cb, 2, 96, 64);   // 6 volcano, 7 glowing volcano
  Add(cb, 1, 16, 16);   // 8 stone
  Add(cb, 1, 24, 32);   // 9 fire
  Add(cb, 1, 128, 96);  // 10 walking volcano
  Add(cb, 2, 24, 24);   // 11, 12 fire ball
  Add(cb, 1, 80, 80);   // 13 flower
  Add(cb, 3, 24, 24);   // 14, 15, 16 small flower bud / standing / hopping
  Add(cb, 3, 80, 80);   // 17, 18, 19 flower mouth open / chewing / spitting
  Add(cb, 1, 32, 32);   // 20 cannon (its foot on the pendulum platform, 32 below its centre)
  Add(cb, 1, 16, 8);    // 21 cannon shot
  all.push_back(cb);

  SheetSpec b{"Rilo-B", "B", {}};
  Add(b, 1, 112, 48);   // 0 boss craft
  Add(b, 1, 16, 16);    // 1 ball segment and seed
  Add(b, 1, 48, 32);    // 2 piston walker body
  Add(b, 1, 86, 56);    // 3 ink load
  Add(b, 1, 8, 12);     // 4 ink drop
  Add(b, 8, 32, 32);    // 5 … 12 rotating head
  Add(b, 2, 48, 88);    // 13, 14 claw (its hip right under the craft, its toes on the floor)
  Add(b, 1, 64, 48);    // 15 tail
  Add(b, 2, 96, 16);    // 16, 17 boss propeller still / spinning
  all.push_back(b);

  SheetSpec font{"Font", "Font", {}};
  Add(font, 38, 16, 16);  // "a" … "z", "0" … "9", "-", "."
  all.push_back(font);

  SheetSpec title{"Title", "Title", {}};
  Add(title, 1, 384, 128);  // the logo
  all.push_back(title);
  return all;
}

}  // namespace

const std::vector<SheetSpec>& Inventory() {
  static const std::vector<SheetSpec> all = MakeInventory();
  return all;
}

const SheetSpec* FindSheet(std::string_view name) {
  for (const SheetSpec& s : Inventory())
    if (s.Name == name) return &s;
  return nullptr;
}

}  // namespace sheetc
