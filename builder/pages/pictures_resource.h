// The builder's pictures of our own setup windows (bitmap resources, taken
// under Wine by scripts/make-pictures.sh). In the order of the text and
// messages page's window list: IDB_PICTURE_START + row. The dialog boxes
// page's rows 0..9 are the ten wizard pages, IDB_PICTURE_WELCOME + row.
#pragma once

#define IDB_PICTURE_START 1400        // the preparation window
#define IDB_PICTURE_WELCOME 1401
#define IDB_PICTURE_LICENSE 1402
#define IDB_PICTURE_README 1403
#define IDB_PICTURE_USER 1404
#define IDB_PICTURE_DESTINATION 1405
#define IDB_PICTURE_SETUP_TYPE 1406
#define IDB_PICTURE_PROGRAM_FOLDER 1407
#define IDB_PICTURE_START_COPYING 1408
#define IDB_PICTURE_PROGRESS 1409
#define IDB_PICTURE_COMPLETE 1410
#define IDB_PICTURE_QUIT 1411         // the cancel question

// The build settings page's setup style pictures.
#define IDB_STYLE_FULL 287     // both Windows 2000 styles: the wizard
#define IDB_STYLE_COMPACT 288  // the compact engine's window
#define IDB_STYLE_SILENT 289   // no window at all
