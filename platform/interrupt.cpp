// The table of held console text that both hosts' interruption handlers write out.
#include "platform/interrupt.h"

namespace platform {

std::atomic<HeldText*> held_texts[kHeldTextSlots];

void WriteHeldTextOnInterrupt(HeldText* held) {
  for (std::atomic<HeldText*>& slot : held_texts) {
    HeldText* empty = nullptr;
    if (slot.compare_exchange_strong(empty, held)) return;
  }
}

void ForgetHeldText(HeldText* held) {
  for (std::atomic<HeldText*>& slot : held_texts) {
    HeldText* expected = held;
    slot.compare_exchange_strong(expected, nullptr);
  }
}

}  // namespace platform
