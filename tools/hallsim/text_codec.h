#pragma once
// Text between the scenario and log files (UTF-8) and the link (code page 936).

#include <string>

std::string Utf8ToCp936(const std::string& text);
std::string Cp936ToUtf8(const std::string& text);
