#pragma once

#include <string>
#include <string_view>

#include "platform/core/files.h"

// Small typed values that outlive the run. What one frame sets is committed at its end, all
// together or not at all, so a value survives a kill without anyone asking for a save. Main thread
// only.
namespace orvalen::Preferences {

// A key that is absent, or holds another type, gives the default.
int GetInt(std::string_view key, int otherwise = 0);
float GetFloat(std::string_view key, float otherwise = 0);
std::string GetString(std::string_view key, std::string_view otherwise = "");
bool HasKey(std::string_view key);

void SetInt(std::string_view key, int value);
void SetFloat(std::string_view key, float value);
void SetString(std::string_view key, std::string value);
void DeleteKey(std::string_view key);
void DeleteAll();

// Commits now. If the disk refuses, that is logged once, and the changes wait for the next commit.
void Commit();
bool PassesIntegrityCheck();

// A damaged file is set aside under another name, with a warning, and an empty one takes its place.
// While no file is open, values are only kept in memory.
void Open(const Path& file);
void Close();

}  // namespace orvalen::Preferences
