// How the whole program looks and speaks: a flat light style, its colours, Russian standard texts.
#pragma once

namespace kelmgz {

/// Call once, right after the application object is made.
void applyLook();

} // namespace kelmgz
