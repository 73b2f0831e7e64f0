/*
 * Builds the grid columns for the basic list, the departmental list and the picker out of shared
 * groups of columns. Each view joins the groups in its own order with its own additions; the
 * result is then expanded with memo columns, except for the picker, and cut down to the fields
 * that the given layout has. A change to a shared group therefore shows in every view that uses
 * it.
 */
#include "directories/registers/sphere_columns.h"

namespace kelmgz::directories {

namespace {

constexpr bool withLongText = true;

// One entry can yield two grid columns. Fields left out take the defaults below, so an entry with
// just a field and a caption is 20 characters wide and has no memo.
struct ListColumn {
    QString field;
    QString caption;
    int characters = 20;
    bool longText = false; ///< the memo of the same name and "_mem" follows
};

using ListColumns = QList<ListColumn>;

// The constants that follow are initialised in the order they are written, so this one must stay
// above the lists that copy it.
const ListColumn activityCode{"c_2", "Код вида деятельности"};
const ListColumn client{"klient", "Клиент", 50};
constexpr auto actsCaption = "Реквизиты нормативных правовых актов, являющихся основанием для включения";
constexpr auto volumeCaption = "Наименование показателя объема услуги (работы)";

const ListColumns basicStart{{"i_1", "№п/п"}, activityCode, {"kod", "Реестровый номер"}};

// All three views use this group. Its long-text flags have no effect in the picker.
const ListColumns service{
    {"c_4", "Код базовой услуги или работы"},
    {"c_5", "Наименование базовой услуги или работы", 50, withLongText},
    {"c_6", "Содержание  услуги 1", 20, withLongText},
    {"c_7", "Содержание  услуги 2", 20, withLongText},
    {"c_8", "Содержание  услуги 3", 20, withLongText},
    {"c_9", "Условия (формы) оказания услуги 1", 20, withLongText},
    {"c_10", "Условия (формы) оказания услуги 2", 20, withLongText},
    {"c_11", "Признак отнесения к услуге или работе", 10},
    {"c_12", "Уровень ППО", 50},
    {"c_13", "Платность услуги (работы)", 50},
    {"c_14", "Код ОКВЭД"},
};

const ListColumns consumers{
    {"c_15", "Код ОКПД"},
    {"c_16", "Вид  учреждения", 20, withLongText},
    {"c_17", "Категория потребителей услуги (работы)", 20, withLongText},
};

const ListColumns registries{
    {"c_20",
     "Включена в Федеральный реестр государственных услуг, реестры государственных услуг субъектов РФ, реестры "
     "муниципальных услуг в соответствии с 210 ФЗ",
     10, withLongText},
    {"c_21",
     "Включена в перечень услуг, которые являются необходимыми и обязательными для предоставления государственных и "
     "муниципальных услуг, утвержденный в 210 ФЗ",
     10, withLongText},
};

ListColumns basicList()
{
    const ListColumns dates{{"c_23", "Дата с"}, {"c_24", "Дата по"}};
    const ListColumns indicators{
        {"c_18", "Наим. показателя объема услуги (работы)", 20, withLongText},
        {"c_19", "Наим. показателя качества услуги (работы)", 20, withLongText},
    };
    // The memo of `c_22` is listed by hand because the flag would put it straight after its
    // column, before the client. It has no caption.
    const ListColumns end{{"c_22", actsCaption, 50}, client, {"c_22_mem"}};
    return basicStart + service + dates + consumers + indicators + registries + end;
}

ListColumns departmentalList()
{
    // The activity code comes third here, after two numbers, so the shared start of the other two
    // views does not fit.
    const ListColumns start{
        {"i_1", "№б/п"},
        {"npp", "№п/п"},
        activityCode,
        {"vid_d", "Вид деятельности"},
        {"kod", "Реестровый номер базового перечня"},
        {"kodd", "Реестровый номер ведомственного перечня"},
        {"kod_ved", "Код учередителя"},
        {"kod_org", "Код организации"},
        {"im_org", "Организация"},
    };
    // The unit columns follow the memo, not the indicator itself: `c_18`, `c_18_mem`, `koded_18`,
    // `imed_18`.
    const ListColumns indicators{
        {"c_18", volumeCaption, 50, withLongText},
        {"koded_18", "КодЕдИзм"},
        {"imed_18", "ЕдИзм"},
        {"c_19", "Наименование показателя качества услуги (работы)", 50, withLongText},
        {"koded_19", "КодЕдИзм"},
        {"imed_19", "ЕдИзм"},
    };
    const ListColumns end{
        {"npa", actsCaption, 50, withLongText},
        {"opr", "Описание работы", 50, withLongText},
        {"sumk", "Значение показателя качества на тек.год"},
        {"sumk1", "Значение показателя качества на 1год п/п"},
        {"sumk2", "Значение показателя качества на 2год п/п"},
        {"sumo", "Значение показателя объема на тек.год"},
        {"sumo1", "Значение показателя объема на 1год п/п"},
        {"sumo2", "Значение показателя объема на 2год п/п"},
        {"sumt", "Среднегод. размер платы на тек.год"},
        {"sumt1", "Среднегод. размер платы на 1год п/п"},
        {"sumt2", "Среднегод. размер платы на 2год п/п"},
        client,
    };
    return start + service + consumers + indicators + registries + end;
}

ListColumns picker()
{
    const ListColumns indicators{
        {"c_18", volumeCaption, 50},
        {"c_19", "Наименование   показателя качества услуги (работы)", 50},
    };
    return basicStart + service + consumers + indicators + registries + ListColumns{{"c_22", actsCaption, 50}};
}

} // namespace

GridColumns sphereColumns(SphereColumns which, const Layout& layout)
{
    const bool forPicker = which == SphereColumns::Picker;
    GridColumns columns;
    // Any value other than the picker and the basic list gets the departmental columns.
    for (const ListColumn& column : forPicker                           ? picker()
                                    : which == SphereColumns::BasicList ? basicList()
                                                                        : departmentalList()) {
        columns.append({.field = column.field, .caption = column.caption, .characters = column.characters});
        // For `c_5` the lists get a column 50 characters wide and then `c_5_mem` with neither
        // caption nor width set here; the picker gets `c_5` alone.
        if (column.longText && !forPicker)
            columns.append({.field = column.field + "_mem"});
    }
    // Filtering after the expansion tests a memo separately from its column, so either can remain
    // when the layout lacks the other. The order of the remaining columns is kept.
    columns.removeIf([&](const GridColumn& column) { return !layout.has(column.field); });
    return columns;
}

} // namespace kelmgz::directories
