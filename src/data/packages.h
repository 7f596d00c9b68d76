#pragma once

#include <vector>

namespace orvalen {

struct MasterPackageItem;
struct UserInfo;

// The packages of a type that are on sale now, those that the player has bought last.
std::vector<const MasterPackageItem*> PackagesOnSale(int type, const UserInfo& user);

}  // namespace orvalen
