/*
 * Pairs each model number with its status model code; StatusModelCodeOfModel searches the rows in
 * order and returns the first match.
 */
#include "status/model/status_model_codes.h"

const StatusModelCodeRow StatusModelCodes[MODEL_TABLE_ROWS] = {
    {0, 142},  {1, 146},  {7, 138},  {8, 157},  {9, 145},  {10, 141}, {11, 156}, {12, 150},
    {13, 160}, {14, 159}, {15, 161}, {16, 162}, {17, 164}, {18, 155}, {19, 153}, {20, 154},
    {21, 149}, {22, 166}, {23, 168}, {24, 152}, {25, 140}, {26, 148}, {27, 163}, {28, 170},
    {29, 169}, {30, 165}, {31, 167}, {32, 171}, {33, 172}, {34, 173}, {35, 174}, {36, 175},
    {37, 178}, {38, 177}, {39, 179}, {40, 180}, {41, 181}, {42, 182}, {43, 183}, {44, 184},
    {45, 185}, {46, 186}, {47, 187}, {48, 188}, {49, 189}, {50, 190}, {51, 192}, {52, 193},
    {53, 176}, {54, 191},
};

SHORT StatusModelCodeOfModel(SHORT modelNumber) {
    // Model numbers 2 to 6 have no row, so they give 0, the no-picture code.
    for (const auto& row : StatusModelCodes)
        if (row.ModelNumber == modelNumber) return row.StatusModelCode;
    return 0;
}
