#include "modes/Checkpoint.h"

#include "platform/scene/TypeRegistry.h"

int Checkpoint::time = 0;
int Checkpoint::cp_point = 0;
int Checkpoint::cp_total = 0;

KD_COMPONENT(Checkpoint) {
    t.staticField("time", &Checkpoint::time);
    t.staticField("cp_point", &Checkpoint::cp_point);
    t.staticField("cp_total", &Checkpoint::cp_total);
}
