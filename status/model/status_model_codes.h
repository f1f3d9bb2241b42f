// The status utility's code of each printer model: the id of the printer's picture among the
// utility's bitmaps, which also tells the printer's status source and firmware group. Read by
// the utility and by the build tool that draws the pictures.
#pragma once

#include "common/model_table.h"

struct StatusModelCodeRow {
    SHORT ModelNumber;
    SHORT StatusModelCode;
};

extern const StatusModelCodeRow StatusModelCodes[MODEL_TABLE_ROWS];

// The code of a model number; 0 for a number no row carries.
SHORT StatusModelCodeOfModel(SHORT modelNumber);
