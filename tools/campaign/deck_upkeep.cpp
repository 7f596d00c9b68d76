// The card list: each slot's strongest card, as long as the deck's cost allows.

#include <algorithm>

#include "campaign/upkeep.h"
#include "platform/core/json.h"

namespace orvalen {
namespace {

int Power(const CardInfo& card) {
  return card.attack() + card.recover() + card.health();
}

struct Slot {
  // Those that fit, the strongest first.
  OwnedCards candidates;
  size_t chosen = 0;
};

// A rarer card grows stronger than a common one, so it takes the slot once it is won, unless it is
// still too weak to hold its own: less than half as strong as the slot's strongest.
std::vector<Slot> CandidatesBySlot(const UserInfo& user) {
  std::vector<Slot> slots(kDeckSlotCount);
  for (int slot = 0; slot < kDeckSlotCount; ++slot) {
    OwnedCards& candidates = slots[slot].candidates;
    candidates = user.GetCardInfoByIndex(slot);
    int strongest = 0;
    for (const auto& card : candidates) {
      strongest = std::max(strongest, Power(*card));
    }
    std::ranges::stable_sort(candidates, std::greater{}, [strongest](const auto& card) {
      return std::tuple{2 * Power(*card) >= strongest, card->tier(), Power(*card)};
    });
  }
  return slots;
}

// A card may fit more than one slot, and stands in the first that wants it.
std::vector<int> Preset(const std::vector<Slot>& slots) {
  std::vector<int> preset;
  for (const Slot& slot : slots) {
    size_t choice = slot.chosen;
    while (std::ranges::count(preset, slot.candidates.at(choice)->ID) > 0) {
      ++choice;
    }
    preset.push_back(slot.candidates.at(choice)->ID);
  }
  return preset;
}

int Cost(const std::vector<int>& preset, const UserInfo& user) {
  int cost = 0;
  for (const int id : preset) {
    cost += user.GetCardInfo(id)->GetCost();
  }
  return cost;
}

// Steps down the slot that gives up the least power for each point of cost it saves.
bool StepDown(std::vector<Slot>& slots, const std::vector<int>& preset, const UserInfo& user) {
  Slot* best = nullptr;
  size_t bestChoice = 0;
  double bestLoss = 0;
  for (size_t index = 0; index < slots.size(); ++index) {
    const CardInfo& now = *user.GetCardInfo(preset[index]);
    const OwnedCards& candidates = slots[index].candidates;
    for (size_t next = slots[index].chosen + 1; next < candidates.size(); ++next) {
      const int saved = now.GetCost() - candidates[next]->GetCost();
      if (saved <= 0) {
        continue;
      }
      const double loss = static_cast<double>(Power(now) - Power(*candidates[next])) / saved;
      if (!best || loss < bestLoss) {
        best = &slots[index];
        bestChoice = next;
        bestLoss = loss;
      }
      break;
    }
  }
  if (best) {
    best->chosen = bestChoice;
  }
  return best != nullptr;
}

// The deck rides with the next request, as the card list's edits do.
void Take(Device& device, const std::vector<int>& preset) {
  device.SetDeck(preset);
  device.Require("GameBoot");
  if (device.user().CurrentStartingCards() == preset) {
    return;
  }
  std::string misfits;
  for (int slot = 0; slot < kDeckSlotCount; ++slot) {
    const auto card = device.user().GetCardInfo(preset[slot]);
    if (!card->FitsSlot(slot)) {
      misfits += fmt::format(" slot {} card {} master {} index {} atb {} job {};", slot, card->ID,
                             card->MasterCardID, card->cardIndex, static_cast<int>(card->atb),
                             static_cast<int>(card->job));
    }
  }
  throw Error("the server did not take the deck {}:{}", ToJson(ToValue(preset)), misfits);
}

}  // namespace

int ArrangeDeck(Device& device) {
  const std::vector<int> before = device.user().CurrentStartingCards();
  std::vector<Slot> slots = CandidatesBySlot(device.user());
  std::vector<int> preset = Preset(slots);
  while (Cost(preset, device.user()) > device.user().GetTotalCost() &&
         StepDown(slots, preset, device.user())) {
    preset = Preset(slots);
  }
  if (preset == before) {
    return 0;
  }
  Take(device, preset);
  // A card's skill may raise the cost that a deck holds, so the deck without it may hold less.
  while (device.user().currentCost > device.user().GetTotalCost() &&
         StepDown(slots, preset, device.user())) {
    preset = Preset(slots);
    Take(device, preset);
  }
  int changed = 0;
  for (int slot = 0; slot < kDeckSlotCount; ++slot) {
    changed += preset[slot] != before[slot] ? 1 : 0;
  }
  return changed;
}

}  // namespace orvalen
