#pragma once

#include <iosfwd>

#include "campaign/campaign.h"

namespace orvalen {

// A table of the figures of each chapter, for people.
void PrintReport(const CampaignResult& result, std::ostream& out);
// One JSON line of the same, for scripts.
void PrintJson(const CampaignResult& result, std::ostream& out);

}  // namespace orvalen
