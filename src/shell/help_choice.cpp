#include "shell/help_choice.h"

namespace kelmgz::shell {

namespace {

bool is(const QString& name, const char* wanted)
{
    return name.compare(wanted, Qt::CaseInsensitive) == 0;
}

/// The filter dialog and the scheme designer lie over a register browse and keep its help context.
bool belongsToBrowse(const QString& form)
{
    return is(form, "filttext") || is(form, "fgz_calc");
}

HelpPlace placeOnForm(const QString& form)
{
    if (is(form, "filttext"))
        return HelpPlace::EnlargedForm;
    if (is(form, "fgz") || is(form, "fgz_ie"))
        return HelpPlace::BesideTree;
    if (is(form, "fgz_nv"))
        return HelpPlace::WidenedForm;
    return HelpPlace::Corner;
}

/// The key of the main window by the table view in front; empty for a view that belongs to no register.
QString keyOfView(const HelpSituation& situation, HelpPlace& place)
{
    const QString& view = situation.view;
    if (is(view, "mfrm")) {
        if (situation.viewTable.startsWith("imft", Qt::CaseInsensitive))
            return "MFRMIMFT";
        if (situation.viewTable.startsWith("tab_", Qt::CaseInsensitive))
            return "MFRMTAB";
        return "MFRM";
    }
    if (is(view, "klassif"))
        return situation.context.table.trimmed().toUpper();
    place = HelpPlace::ViewSize;
    return "_SCREEN";
}

} // namespace

HelpChoice chooseHelp(const HelpSituation& situation)
{
    HelpChoice choice;
    QString form = situation.forms.value(0);
    // A register opened from "1 НСИ" beside a working form: the help is the register's, not the form's.
    if (!form.isEmpty() && is(situation.lastPad, "mynci") && situation.workingFormOpen
        && situation.level == LockLevel::Busy && !belongsToBrowse(form))
        form.clear();
    // A form behind the view in front would hide its help there: the help is the view's.
    if (situation.viewInFront && !belongsToBrowse(form))
        form.clear();

    const QString table = situation.context.table.trimmed();
    const bool outsideDirectories = !is(situation.lastPad, "mynci") && !is(table, "gspbas") && !is(table, "ustprint");
    choice.clearsContext = (!form.isEmpty() && !belongsToBrowse(form)) || outsideDirectories;

    if (!form.isEmpty()) {
        choice.host = HelpHost::Form;
        choice.form = form;
        choice.key = form.toUpper();
        choice.place = placeOnForm(form);
    } else if (situation.view.isEmpty()) {
        choice.key = mainWindowHelpKey;
        choice.clearsContext = true;
    } else {
        choice.key = keyOfView(situation, choice.place);
    }

    const bool contextComplete = situation.context.isComplete() && !choice.clearsContext;
    if (contextComplete && !is(choice.form, "filttext")) {
        choice.host = HelpHost::OwnWindow;
        choice.place = HelpPlace::Corner;
        return choice;
    }
    if (!situation.callerKey.trimmed().isEmpty())
        choice.key = situation.callerKey.trimmed().toUpper();
    return choice;
}

QRect helpArea(HelpPlace place, QSize host, QPoint treeEdge)
{
    if (place == HelpPlace::BesideTree)
        return {treeEdge, QSize(host.width() - treeEdge.x() - 1, host.height() - treeEdge.y() - 1)};
    return {1, 1, host.width() - 1, host.height() - 1};
}

} // namespace kelmgz::shell
