// A copy of a base or a structure package on its way into a data folder.
#pragma once

#include "platform/desktop/desktop.h"
#include "platform/files/file_system.h"
#include "platform/swaps/file_swap.h"

namespace kelmgz::exchange {

/// The archive is unpacked into a hidden subfolder, where it can be changed, and which goes with the object. The data
/// folder stays as it was unless install() succeeds.
class UnpackedBase {
public:
    /// Throws when the archive is damaged or holds no container. `dataFolder` is made when it is missing.
    UnpackedBase(Desktop& desktop, const QString& archive, const QString& dataFolder);
    ~UnpackedBase();

    QString folder() const { return m_staging->path() + '/'; }

    enum class Existing { Replace, Keep };
    /// Moves all files into place, or none: a file that is open somewhere, or any other failure, throws. After a
    /// cut the next opener of the base finds all of them in place or none.
    void install(Existing existing);
    /// The same, together with the other files that the swap replaces in the data folder.
    void install(Existing existing, FileSwap& swap);

private:
    void discard();

    bool m_madeDataFolder;
    QString m_dataFolder;
    std::optional<Replacement> m_staging;
};

} // namespace kelmgz::exchange
