#include "engine/core/checked_arrays.h"

namespace tarvelin {

void reportOutOfRange(RunHost& host, long d1, long n1, long n2, long size) {
  host.showMessage({format("Out of range - d1 %ld n1 %ld n2 %ld size %ld", d1, n1, n2, size),
                    "ERROR", Icon::None, Buttons::Ok, Owner::None});
}

}  // namespace tarvelin
