/* Names of the dialog templates and of the controls that the pages and dialogs of the
 * property sheets use. Plain #define lines, usable by resource scripts and by C++.
 * Several names share one value where different dialogs use one id for different things. */
#ifndef TRV_MSGDLL_CONTROL_IDS_H
#define TRV_MSGDLL_CONTROL_IDS_H

/* ---- Dialog templates: classic look ---- */
#define IDD_ABOUT_PAGE                             21010  /* About page of the document sheet */
/* Every numeric IDD value lies in 1 to 0xFFFF, so a layout.txt line such as "dialog 21012" is read
   by DialogName as an ordinal. */
#define IDD_PRINTER_ABOUT_PAGE                     21012  /* About page of the printer sheet */
#define IDD_TOOLS_PAGE                             21013  /* Tools page, families 1 and 3 */
#define IDD_TOOLS_PAGE_FAMILY4                     21014  /* Tools page, family 4 */
#define IDD_PAPER_PAGE                             21030  /* paper page (kept, opened by nothing) */
/* Each family or model variant is its own template, and ApplyLayout changes only the one dialog a
   line names, so a change meant for every variant needs one line per id. */
#define IDD_PRINTER_PAGE                           21040  /* Printer page, family 3 and unknown models */
/* 21041 to 21046 follow 21040 one apart, one id per Printer page variant. */
#define IDD_PRINTER_PAGE_FAMILY1                   21041  /* Printer page, model 0 */
#define IDD_PRINTER_PAGE_SINGLE_SIDED              21042  /* Printer page, single-sided line */
#define IDD_PRINTER_PAGE_EXTENDED                  21043  /* Printer page, models 22 and 41 */
#define IDD_PRINTER_PAGE_MODEL23                   21044  /* Printer page, model 23 */
#define IDD_PRINTER_PAGE_MODEL1                    21045  /* Printer page, model 1 */
#define IDD_PRINTER_PAGE_FAMILY4                   21046  /* Printer page, family 4 */
/* Front and back card pages are 21060 and 21070; their variants take 21071 to 21073. */
#define IDD_CARD_FRONT_PAGE                        21060
#define IDD_CARD_BACK_PAGE                         21070
#define IDD_CARD_FRONT_PAGE_EXTENDED               21071  /* models 22 and 41 */
#define IDD_CARD_FRONT_PAGE_FAMILY4                21072
#define IDD_CARD_BACK_PAGE_FAMILY4                 21073
#define IDD_ADVANCED_PAGE                          21080
#define IDD_ADVANCED_PAGE_FAMILY4                  21081
/* 21090, 21091 and 21092 are the encoding page and its two variants. */
#define IDD_ENCODING_PAGE                          21090  /* model 0 and the GC and GCX lines */
#define IDD_ENCODING_PAGE_REDUCED                  21091  /* other family-3 models */
#define IDD_ENCODING_PAGE_FAMILY4                  21092
#define IDD_SAVE_RESTORE_PAGE                      21100
#define IDD_PRINTHEAD_POWER                        21110
#define IDD_IMAGE_POSITION                         21120  /* also the classic custom card type */
#define IDD_DYE_FILM_OPTIONS                       21125
#define IDD_REWRITABLE                             21130
#define IDD_DEFINE_ERASE_AREA                      21140
#define IDD_ADVANCED_COLOUR_OPTIONS                21150  /* kept, opened by nothing */
#define IDD_BLACK_RESIN_OPTIONS                    21160
#define IDD_OVERCOAT_OPTIONS                       21170
#define IDD_DEFINE_AREAS_HOLES                     21180
#define IDD_BLACK_RESIN_AREAS                      21185
#define IDD_SECURITY_OPTIONS                       21190
#define IDD_WATERMARK_MAP                          21200
/* 21201 and 21202 follow the map's own 21200. */
#define IDD_WATERMARK_MAP_FRONT                    21201  /* child page of the map */
#define IDD_WATERMARK_MAP_BACK                     21202  /* child page of the map */
/* 21210 and 21211 are the two status dialogs; their children take 21220, 21230 and 21240, and
   21241 to 21243 for family 4. */
#define IDD_PRINTER_STATUS                         21210  /* families 1 and 3 */
#define IDD_PRINTER_STATUS_FAMILY4                 21211
#define IDD_STATUS_DETAILS                         21220
#define IDD_STATUS_STATISTICS                      21230
#define IDD_STATUS_CLEANING                        21240
#define IDD_STATUS_DETAILS_FAMILY4                 21241
#define IDD_STATUS_STATISTICS_FAMILY4              21242
#define IDD_STATUS_CLEANING_FAMILY4                21243
#define IDD_LAMINATING_PAGE                        21250
#define IDD_CLEANING                               21260

/* ---- Dialog templates: modern look ---- */
#define IDD_MODERN_ABOUT_DPI0                      21500
/* The modern templates sit in 21500 to 21760, apart from the classic 21010 to 21260, so one number
   never names both looks. DPI0, DPI1 and DPI2 variants take three consecutive ids, here 21500 to
   21502. */
#define IDD_MODERN_ABOUT_DPI1                      21501
#define IDD_MODERN_ABOUT_DPI2                      21502
#define IDD_MODERN_PRINTER_TAB                     21530
/* The same DPI triple pattern: 21531 to 21533, and 21534 to 21536 for the single-sided line. */
#define IDD_MODERN_PRINTER_TAB_FAMILY1_DPI0        21531
#define IDD_MODERN_PRINTER_TAB_FAMILY1_DPI1        21532
#define IDD_MODERN_PRINTER_TAB_FAMILY1_DPI2        21533
#define IDD_MODERN_PRINTER_TAB_SINGLE_SIDED_DPI0   21534
#define IDD_MODERN_PRINTER_TAB_SINGLE_SIDED_DPI1   21535
#define IDD_MODERN_PRINTER_TAB_SINGLE_SIDED_DPI2   21536
/* 21537 breaks the triples: family 4 has one printer tab template. */
#define IDD_MODERN_PRINTER_TAB_FAMILY4             21537
#define IDD_MODERN_PRINTER_TAB_MODEL1              21540
#define IDD_MODERN_PRINTER_TAB_EXTENDED_DPI0       21541
#define IDD_MODERN_PRINTER_TAB_EXTENDED_DPI1       21542
#define IDD_MODERN_PRINTER_TAB_EXTENDED_DPI2       21543
#define IDD_MODERN_CARD_FRONT_TAB                  21544
#define IDD_MODERN_CARD_FRONT_TAB_FAMILY1          21550
#define IDD_MODERN_CARD_FRONT_TAB_EXTENDED         21551
#define IDD_MODERN_CARD_FRONT_TAB_FAMILY4          21552
#define IDD_MODERN_CARD_BACK_TAB                   21553
#define IDD_MODERN_CARD_BACK_TAB_FAMILY1           21555
/* One template, 21556, serves both the front and the back card tab of model 1. */
#define IDD_MODERN_CARD_TAB_MODEL1                 21556  /* front and back of model 1 */
#define IDD_MODERN_CARD_BACK_TAB_FAMILY4           21557
#define IDD_MODERN_IMAGE_TAB                       21558
#define IDD_MODERN_IMAGE_TAB_FAMILY1               21560
#define IDD_MODERN_IMAGE_TAB_MODEL1_EXTENDED       21561
#define IDD_MODERN_IMAGE_TAB_FAMILY4               21562
#define IDD_MODERN_ADVANCED_TAB                    21570
#define IDD_MODERN_ADVANCED_TAB_FAMILY1            21571
#define IDD_MODERN_ADVANCED_TAB_MODEL1_EXTENDED    21572
#define IDD_MODERN_ADVANCED_TAB_FAMILY4            21573
#define IDD_MODERN_ENCODING_TAB                    21574  /* GC and GCX lines */
#define IDD_MODERN_ENCODING_TAB_REDUCED            21575
#define IDD_MODERN_ENCODING_TAB_FAMILY1            21580
#define IDD_MODERN_ENCODING_TAB_EXTENDED           21581
#define IDD_MODERN_ENCODING_TAB_FAMILY4            21582
#define IDD_MODERN_SAVE_TAB                        21583
#define IDD_MODERN_SAVE_TAB_FAMILY1                21584
#define IDD_MODERN_SAVE_TAB_MODEL1_EXTENDED        21590
#define IDD_MODERN_BLACK_RESIN_OPTIONS             21600
#define IDD_MODERN_OVERCOAT_OPTIONS                21610
#define IDD_MODERN_DEFINE_AREAS_HOLES              21620  /* kept, opened by nothing */
#define IDD_MODERN_SECURITY_OPTIONS                21630
#define IDD_MODERN_WATERMARK_MAP                   21640
#define IDD_MODERN_WATERMARK_MAP_FRONT             21650
#define IDD_MODERN_WATERMARK_MAP_BACK              21660
/* 21661 and 21670 are the modern status dialogs; 21680 to 21700 hold their child tabs. */
#define IDD_MODERN_PRINTER_STATUS                  21661
#define IDD_MODERN_PRINTER_STATUS_FAMILY4          21670
#define IDD_MODERN_STATUS_DETAILS                  21680
#define IDD_MODERN_STATUS_STATISTICS               21690
#define IDD_MODERN_STATUS_CLEANING                 21691
#define IDD_MODERN_STATUS_DETAILS_FAMILY4          21692
#define IDD_MODERN_STATUS_STATISTICS_FAMILY4       21693
#define IDD_MODERN_STATUS_CLEANING_FAMILY4         21700
#define IDD_MODERN_REWRITABLE                      21710
#define IDD_MODERN_PRINTHEAD_POWER                 21720
#define IDD_MODERN_IMAGE_POSITION                  21725
#define IDD_MODERN_IMAGE_POSITION_FAMILY4          21726  /* no image end */
#define IDD_MODERN_DYE_FILM_OPTIONS                21730
#define IDD_MODERN_LAMINATING_TAB                  21740
#define IDD_MODERN_CLEANING                        21750
/* 21760 is the last numeric modern template; the erase-area dialog has a text name instead. */
#define IDD_MODERN_CUSTOM_CARD_TYPE                21760

/* ---- Controls shared by pages and dialogs ---- */
#define IDC_HELP_BUTTON                            3  /* Help button of every page and dialog */
/* layout.txt control ids are matched against the ids of the template items, so a line can move or
   resize only an id that its template contains. */
#define IDC_HINT_LINE                              20015  /* hint line of the classic pages and the Tools page */
#define IDC_HINT_FRAME                             22091
/* Ids created at run time are not template items, so ApplyLayout reports "no control 20020 in the
   dialog" for a line naming this id, unless that template also carries it. */
#define IDC_STATUS_BANNER                          20020  /* created at run time */
/* With eight buttons from 22001 to 22008, the page index runs from 0 to 7; 22004 is index 3. */
#define IDC_NAV_FIRST                              22001  /* first modern navigation button; page index = id - IDC_NAV_FIRST */
#define IDC_NAV_LAST                               22008
#define IDC_ABOUT_BUTTON                           5130  /* About button of the modern sheet, created at run time */
#define IDC_SHEET_TABS                             12320  /* tab control of the property sheet */
#define IDC_SHEET_APPLY                            12321  /* Apply button of the property sheet */
#define IDC_PICTURE                                22092  /* picture windows created by the pages */
#define IDC_PICTURE_AREA                           22084  /* picture area, printer picture, status banner placeholder */
#define IDC_ABOUT_PICTURE_FRAME                    22085  /* About pages */
/* 22085 is both the About picture frame and the area preview. findControl matches by value, so a
   layout line naming 22085 reaches whichever of the two the dialog holds. */
#define IDC_AREA_PREVIEW                           22085  /* card preview of the area dialogs */
#define IDC_ABOUT_PICTURE                          22088
/* Up-down n is 22072 + n - 1, attached to edit n at 22050 + n - 1, so the pairs are 22072 with
   22050 and 22073 with 22051. */
#define IDC_UPDOWN_1                               22072  /* up-down controls, created at run time, attached to IDC_EDIT_1 and on */
/* Six edits, 22050 to 22055; the printer page's copies and length edits and the area dialogs'
   height, width, y and x reuse 22050 to 22053. */
#define IDC_EDIT_1                                 22050  /* numeric edits 22050 to 22055 in their dialogs' order */
/* Seven lists, 22017 to 22023; the names below with these values are the same ids, so 22017 is the
   first list of whichever dialog holds it. */
#define IDC_LIST_1                                 22017  /* drop-down lists 22017 to 22023 in their dialogs' order */

/* ---- Printer page and tab ---- */
#define IDC_MODEL_NAME                             22030
/* The sides, card size, variant, eject side, orientation and tape length lists take list slots 1,
   2, 3, 4, 6 and 7; slot 5, 22021, is IDC_CA_ILLUMINANT. */
#define IDC_SIDES_PRINTED                          22017
#define IDC_CARD_SIZE                              22018  /* card type on models 22 and 41 */
#define IDC_MODEL_VARIANT                          22019
#define IDC_EJECT_SIDE                             22020
#define IDC_ORIENTATION                            22022
#define IDC_TAPE_LENGTH                            22023
#define IDC_COPIES                                 22050
#define IDC_IMAGE_LENGTH                           22051
/* Equals IDC_UPDOWN_1, the up-down of IDC_COPIES as edit 1; IDC_LENGTH_UPDOWN is up-down 2, for
   IDC_IMAGE_LENGTH. */
#define IDC_COPIES_UPDOWN                          22072
#define IDC_LENGTH_UPDOWN                          22073
/* 10520 is also IDC_APP_ORIENTATION, so one layout line with this id reaches whichever of the two
   its dialog holds. */
#define IDC_POSITION_ANCHOR                        10520  /* hidden check box */
#define IDC_PRINTING_OPTIONS                       10510
#define IDC_PRINTER_STATUS                         10561
#define IDC_HAND_FEED                              10563
#define IDC_CARD_REJECT                            10565
#define IDC_CLEAN_PRINTER                          10541
#define IDC_CLEANING_HELP                          10542
#define IDC_IMAGE_TYPE_SINGLE                      10543
#define IDC_IMAGE_TYPE_DOUBLE                      10544
#define IDC_IMAGE_TYPE_EXTENDED_MONO               10545
#define IDC_IMAGE_TYPE_TAPE                        10546
#define IDC_ISO7810                                10262
/* 10721 and 10722 follow IDC_ROTATE_180 at 10720. */
#define IDC_FRONT_ROTATE                           10721
#define IDC_BACK_ROTATE                            10722
/* 10614 to 10616 are consecutive and created at run time, so layout.txt cannot reach them unless a
   template also carries them. */
#define IDC_EXTENDED_PREVIEW                       10614  /* created at run time */
#define IDC_FRONT_FORMAT_BUTTON                    10615  /* created at run time */
#define IDC_BACK_FORMAT_BUTTON                     10616  /* created at run time */
#define IDC_FORMAT_CHANGED                         12344  /* internal command */

/* ---- Card pages ---- */
#define IDC_FORMAT_YMC                             10581
#define IDC_FORMAT_YMCK                            10590
#define IDC_FORMAT_K_ONLY                          10600
#define IDC_BLACK_OPTIONS                          10610
#define IDC_PRINT_OVERCOAT                         10630
#define IDC_OVERCOAT_OPTIONS                       10640
#define IDC_WATERMARK                              10655
#define IDC_PATCH                                  10660
#define IDC_WATERMARK_FAMILY4                      10669
#define IDC_SECURITY_OPTIONS                       10680
#define IDC_ROTATE_180                             10720
/* 22027 lies between the lists (22017 to 22023) and 22030 without belonging to either range. */
#define IDC_SIDE_SELECTOR                          22027
#define IDC_PORTRAIT                               10700
#define IDC_LANDSCAPE                              10710

/* ---- Black resin options and areas, overcoat options, define areas ---- */
#define IDC_ERROR_DIFFUSION                        11320
#define IDC_LINE_ART                               11330
/* Same value as IDC_LIST_1. */
#define IDC_BLACK_PRINTED_WITH                     22017
#define IDC_PICTURES_YMC_ONLY                      11370
#define IDC_TEXT_USES_RESIN                        11380
#define IDC_MONO_BITMAPS_USE_RESIN                 11390
#define IDC_POLYGONS_USE_RESIN                     11400
#define IDC_BLACK_RESIN_AREAS                      11402
#define IDC_USER_AREAS                             11420
#define IDC_DEFINE_AREAS                           11430
/* Hole choices run from 11450 to 11500 in steps of 10, with 11510 for the define button. */
#define IDC_HOLE_NONE                              11450
#define IDC_HOLE_CHIP_NORMAL                       11460
#define IDC_HOLE_STRIPE_NORMAL                     11470
#define IDC_HOLE_CHIP_LARGE                        11480
#define IDC_HOLE_STRIPE_WIDE                       11490
#define IDC_HOLE_USER                              11500
#define IDC_DEFINE_HOLES                           11510
#define IDC_AREA_TREE                              11630
/* The area dialogs reuse 22030 for the title and edits 1 to 4 (22050 to 22053) for height, width,
   y and x, in that order. */
#define IDC_AREA_TITLE                             22030
#define IDC_AREA_CLEAR                             11784
#define IDC_AREA_HEIGHT                            22050
#define IDC_AREA_WIDTH                             22051
#define IDC_AREA_Y                                 22052
#define IDC_AREA_X                                 22053
#define IDC_AXIS_Y_LABEL                           11670
#define IDC_AXIS_X_LABEL                           11690
#define IDC_AREA_NOTE                              11700

/* ---- Security options and watermark map ---- */
#define IDC_DESIGN                                 22017
#define IDC_DESIGN_ROTATION                        22018
#define IDC_WITH_LAMINATE                          11880
#define IDC_CUSTOM_KEY_DISABLE                     11890
#define IDC_WATERMARK_MAP                          12102
#define IDC_COLOUR_HOLE                            12108
#define IDC_PATCH_FRAME                            22086
#define IDC_PATCH_LABEL                            12100
#define IDC_AREA_SELECTED                          12112
/* 24 tiles, from 12150 to 12173; tile 5 is 12150 + 5 - 1 = 12154. */
#define IDC_TILE_FIRST                             12150  /* tile n is IDC_TILE_FIRST + n - 1 */
#define IDC_TILE_LAST                              12173
#define IDC_KEY_TILE                               12179
#define IDC_KEY_TEXT                               12290
#define IDC_MAP_TABS                               12245

/* ---- Advanced and image pages ---- */
#define IDC_COLOUR_CORRECTION                      22017
#define IDC_PRINT_SPEED                            22018
#define IDC_PRINT_SPEED_LABEL                      10743
#define IDC_SHARPNESS                              10830
#define IDC_SHARPNESS_VALUE                        10831
#define IDC_APP_ORIENTATION                        10520
#define IDC_COLOUR_ADJUSTMENT                      10757
#define IDC_DISABLE_POLLING                        10763
#define IDC_DISABLE_FW_CHECK                       10764
#define IDC_PRINTHEAD_POWER                        10767
#define IDC_IMAGE_POSITIONS                        10769
#define IDC_IMAGE_POSITIONS_ALT                    10773
#define IDC_HUETRUE                                10771
#define IDC_REWRITABLE                             10775
#define IDC_DYE_FILM_OPTIONS                       10776
/* The colour-adjustment values run from 10815 to 10823 one apart, with back, next and default just
   before them at 10812, 10813 and 10814. */
#define IDC_CA_CONTRAST                            10815
#define IDC_CA_BRIGHTNESS                          10816
#define IDC_CA_COLOURFULNESS                       10817
#define IDC_CA_TINT                                10818
#define IDC_CA_RED_GAMMA                           10819
#define IDC_CA_GREEN_GAMMA                         10820
#define IDC_CA_BLUE_GAMMA                          10821
#define IDC_CA_REFERENCE_BLACK                     10822
#define IDC_CA_REFERENCE_WHITE                     10823
#define IDC_CA_ILLUMINANT                          22021
#define IDC_CA_NEGATIVE                            10786
#define IDC_CA_DARK_PICTURE                        10785
#define IDC_CA_DEFAULT                             10814
#define IDC_CA_PAGE_BACK                           10812
#define IDC_CA_PAGE_NEXT                           10813
#define IDC_CA_PREVIEW                             10788
#define IDC_CA_SAMPLE                              22022

/* ---- Secondary dialogs of the advanced pages ---- */
#define IDC_COLOUR_POWER                           11065
#define IDC_RESIN_POWER                            11075
#define IDC_OVERCOAT_POWER                         11085
#define IDC_PRINTHEAD_OFFSET                       11125
#define IDC_IMAGE_START                            11145
#define IDC_IMAGE_END                              11135
#define IDC_DYE_FILM                               22017
#define IDC_ERASE_BEFORE_PRINT                     11210
#define IDC_ERASE_NOW                              11212
#define IDC_DEFINE_ERASE_AREA                      11214
#define IDC_ERASE_START_POWER                      11220
#define IDC_ERASE_END_POWER                        11224
#define IDC_WRITE_POWER                            11228

/* ---- Magnetic encoding, laminating, save/restore ---- */
#define IDC_ENCODE_ONLY                            10840
#define IDC_MAG_VERIFY                             10842
#define IDC_MAG_CONCATENATE                        10850
#define IDC_MAG_JIS                                10882
#define IDC_APP_ENCODING                           10870
#define IDC_AUTO_ENCODING                          10880
/* 22017 and 22050 again, as list 1 and edit 1. */
#define IDC_COERCIVITY                             22017
#define IDC_START_POSITION                         22050
#define IDC_SENTINEL_NOTE                          10920
/* The laminating ids use lists 1 to 3 (22017 to 22019) and 22030 for the description. */
#define IDC_LAMINATE_SIDES                         22017
#define IDC_LAMINATE_ONLY                          13020
#define IDC_LAMINATE_PROFILE                       22018
#define IDC_LAMINATE_FILM                          22019
#define IDC_LAMINATE_DESCRIPTION                   22030
#define IDC_PROFILE_LOAD                           13140
#define IDC_PROFILE_SAVE                           13150
#define IDC_RESTORE_FROM_FILE                      11010
#define IDC_SAVE_TO_FILE                           11020
#define IDC_FACTORY_DEFAULTS                       11040

/* ---- Tools page, printer status and cleaning ---- */
#define IDC_COMMAND_TEXT                           22030
#define IDC_COMMAND_CHOICE                         22017
#define IDC_SEND                                   25210
#define IDC_PRN_FILE                               22031
#define IDC_BROWSE                                 25230
#define IDC_PRINT_FILE                             25240
#define IDC_QUERY_REPORT                           22032
#define IDC_QUERY                                  25260
/* 5052, like IDC_ABOUT_BUTTON's 5130 and the help button's 3, lies outside the 10262 to 25260 span
   of the other control ids. */
#define IDC_SAVE_REPORT                            5052
#define IDC_STATUS_TABS                            12400
#define IDC_STATUS_REFRESH                         12410
#define IDC_DYE_FILM_PROGRESS                      12523
#define IDC_DYE_FILM_PERCENT                       12524
#define IDC_TRANSFER_FILM_PROGRESS                 12568
#define IDC_TRANSFER_FILM_PERCENT                  12570
#define IDC_CLEANING_ICON                          12600
/* Controls without a name here, such as unnamed statics, are addressed in layout.txt as -1, which
   matches item id 0xFFFF, with #n for the n-th one, as in "-1#2". */
#define IDC_CLEAN                                  12670

/* The one template that has a name instead of a number (modern erase-area dialog). */
#define IDD_MODERN_DEFINE_ERASE_AREA_NAME          "IDB_REWRITABLEDEFINEAREA_NG"

#endif /* TRV_MSGDLL_CONTROL_IDS_H */
