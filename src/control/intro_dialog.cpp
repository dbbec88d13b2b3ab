// Interim: until the dialog exists, every run starts on its defaults.
#include "control/intro_dialog.h"

#include "meadow/meadow.h"

namespace grumbolt {

void IntroAndSettings(Program& p) {
  p.console.ClrScr();
  SeedFromClock(p);
  p.roundCount = 0;
  p.actionCount = 1;
  p.lastKey = 'x';
  p.history.sampleInterval = 1;
  p.history.sampleCount = 0;
  p.settings = RunSettings{0, 60, 25};
  p.population = Population{376, 374, 150};
  ClearGrid(p);
  p.console.ClrScr();
  PlaceSpecies(p, p.population.grassCount, kGrass);
  PlaceSpecies(p, p.population.rabbitCount, kRabbit);
  PlaceSpecies(p, p.population.foxCount, kFox);
}

}  // namespace grumbolt
