/*
 * Takes the workbook stream out of a compound file and wraps it in a new one, both through libgsf.
 * Reading works on bytes in memory and returns nothing if a step fails. Writing fills the file of
 * a Replacement, which is committed only after everything was written and closed.
 */
#include "platform/workbook/xls/compound_file.h"

#include "platform/files/file_system.h"

#include <QFile>

#include <cstdio>

#undef signals // a member's name in the headers below
#include <gsf/gsf.h>

namespace kelmgz::workbook::xls {
namespace {

constexpr auto streamName = "Workbook";

template <typename Object>
auto owned(Object* object)
{
    // A null pointer may be wrapped too: unique_ptr does not call its deleter for it, so callers
    // can test the result.
    return std::unique_ptr<Object, decltype(&g_object_unref)>(object, &g_object_unref);
}

const guint8* dataOf(const QByteArray& bytes)
{
    return reinterpret_cast<const guint8*>(bytes.constData());
}

bool writeInto(std::FILE* file, const QByteArray& name, const QByteArray& stream)
{
    static const guint8 workbookClass[16] = {0x20, 0x08, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    // The true keeps the FILE open when the output goes, because the caller closes it and checks
    // the result.
    const auto output = owned(gsf_output_stdio_new_FILE(name.constData(), file, true));
    const auto folder = owned(gsf_outfile_msole_new(output.get()));
    gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(folder.get()), workbookClass);
    const auto child = owned(gsf_outfile_new_child(folder.get(), streamName, false));
    // The child has to be closed before its folder, which writes the directory of the compound
    // file when it is closed.
    return gsf_output_write(child.get(), stream.size(), dataOf(stream)) && gsf_output_close(child.get())
           && gsf_output_close(GSF_OUTPUT(folder.get())) && !std::ferror(file);
}

} // namespace

std::optional<QByteArray> workbookStreamOf(const QByteArray& file)
{
    if (!file.startsWith("\xD0\xCF\x11\xE0"))
        return {};
    const auto input = owned(gsf_input_memory_new(dataOf(file), file.size(), false));
    const auto folder = owned(gsf_infile_msole_new(input.get(), nullptr));
    if (!folder)
        return {};
    const auto stream = owned(gsf_infile_child_by_name(folder.get(), streamName));
    const gsf_off_t size = stream ? gsf_input_size(stream.get()) : 0;
    // A stream cannot be larger than the file around it. The check comes before the allocation, so
    // a false size does not claim memory.
    if (size <= 0 || size > file.size())
        return {};
    QByteArray bytes(size, Qt::Uninitialized);
    if (!gsf_input_read(stream.get(), size, reinterpret_cast<guint8*>(bytes.data())))
        return {};
    return bytes;
}

bool hasCompoundStream(const QByteArray& file, const char* name)
{
    if (!file.startsWith("\xD0\xCF\x11\xE0"))
        return false;
    const auto input = owned(gsf_input_memory_new(dataOf(file), file.size(), false));
    const auto folder = owned(gsf_infile_msole_new(input.get(), nullptr));
    return folder && owned(gsf_infile_child_by_name(folder.get(), name)) != nullptr;
}

void writeCompoundFile(const QString& path, const QByteArray& stream)
{
    Replacement replacement(path);
    const QByteArray name = QFile::encodeName(replacement.path());
    std::FILE* file = std::fopen(name.constData(), "wb");
    const bool written = file && writeInto(file, name, stream);
    // The order matters: a null file is never closed, while an open one is closed even after a
    // failed write. Buffered bytes may reach the disk only in fclose, so its result counts as
    // well.
    if (!file || std::fclose(file) != 0 || !written)
        throw FileError(FileError::Kind::Failed, path);
    replacement.commit();
}

} // namespace kelmgz::workbook::xls
