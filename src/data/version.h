#pragma once

namespace arv {

// The project version (CMake's project(VERSION)), shared by --version, 关于 and the package.
const char* programVersion();

}  // namespace arv
