#include "exchange/packages/package_templates.h"

#include "base/schemes/template_path.h"
#include "exchange/packages/data_register.h" // textOf
#include "exchange/packages/package_members.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/swaps/file_swap.h"
#include "platform/tables/table_files.h"

namespace kelmgz::exchange {

void placeTemplates(const Session& session, const QString& folder, const std::vector<Row>& schemes,
                    const MergeOptions& options, FileSwap& swap)
{
    // The templates of a package lie in a few folders and go into a few: each is made and listed once, and the
    // listing tells which template and which memo files lie there, in whatever letters.
    std::map<QString, QString> folders; // by the root and the codes of a scope
    const auto folderOfScope = [&](const QString& root, const Row& scheme) {
        const SchemeScope scope = SchemeScope::of(scheme);
        const QString codes = QStringList{root, scope.kod_ved, scope.kod_gru, scope.kod_org}.join('|');
        auto known = folders.find(codes);
        if (known == folders.end())
            known = folders.emplace(codes, scopeFolder(root, scope)).first;
        return known->second;
    };
    std::map<QString, QString> madeFolders;
    std::map<QString, FolderListing> listings;
    const auto listingOf = [&](const QString& folder) -> const FolderListing& {
        return listings.try_emplace(folder, folder).first->second;
    };
    QSet<QString> departments;
    // Every copy goes to the swap at once, which claims every old file before it writes the first.
    std::vector<SwapCopy> copies;
    QStringList stale;
    // A template that the base holds as the package brings it is left as it is, unclaimed, so that a colleague who has
    // it open does not refuse the merge. Its latch is held until a listing of its folder, taken meanwhile, shows that
    // no write of it was cut short.
    struct Unchanged {
        File latched;
        std::vector<SwapCopy> files;
    };
    std::vector<Unchanged> unchanged;
    for (const Row& scheme : schemes) {
        Row placed = scheme;
        if (options.recode)
            placed.set("kod_ved", options.department).set("kod_gru", options.group);
        if (!textOf(placed, "kod_ved").isEmpty())
            departments << textOf(placed, "kod_ved");
        const QString name = templateName(scheme.text("kod"));
        const QString sourceFolder = folderOfScope(folder, scheme);
        const auto source = listingOf(sourceFolder).find(sourceFolder + name);
        if (!source)
            continue;
        const QString scope = folderOfScope(session.folders.puth, placed);
        auto made = madeFolders.find(scope);
        if (made == madeFolders.end())
            made = madeFolders.emplace(scope, makeFolder(scope)).first;
        const QString& targetFolder = made->second;
        const FolderListing& targets = listingOf(targetFolder);
        const auto present = targets.find(targetFolder + name);
        QStringList staleHere;
        std::vector<SwapCopy> files =
            tableCopies(*source, present.value_or(targetFolder + name), listingOf(sourceFolder), targets, staleHere);
        if (present && staleHere.isEmpty()) {
            if (auto latched = latchedIfCopied(files)) {
                unchanged.push_back({std::move(*latched), std::move(files)});
                continue;
            }
        }
        std::ranges::move(files, std::back_inserter(copies));
        stale << staleHere;
    }
    std::map<QString, FolderListing> afterLatches;
    for (Unchanged& item : unchanged) {
        const QString folder = folderOf(item.latched.path());
        const FolderListing& now = afterLatches.try_emplace(folder, folder).first->second;
        if (now.hasLeftoversOf(item.latched.path()))
            std::ranges::move(item.files, std::back_inserter(copies)); // its claim settles what the cut left
    }
    unchanged.clear();
    for (const QString& department : std::as_const(departments)) {
        const QString target = makeFolder(session.folders.puth + nameFromCode(department) + '/');
        for (const QString& mask : approvedWorkbooks) {
            for (const QString& file : filesIn(folder, mask)) {
                const QString place = target + fileNameOf(file);
                copies.push_back({File(file, File::Mode::Read), listingOf(target).find(place).value_or(place)});
            }
        }
    }
    swap.copyIn(std::move(copies));
    for (const QString& file : std::as_const(stale))
        swap.remove(file);
}

} // namespace kelmgz::exchange
