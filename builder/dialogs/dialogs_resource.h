// Dialog numbers and control ids of the builder's dialogs in builder/dialogs
// (project chooser, new project, Visual Basic import, build dialog). The
// program's main resource script includes dialogs.rc, which includes this.
// The animation of the chooser and the build dialog is the builder's AVI
// resource 226, which the program's own resources carry.
#pragma once

#define IDR_BUILDER_AVI 226

// --- project chooser -------------------------------------------------------------
#define IDD_PROJECT_CHOOSER 176
#define IDC_CHOOSER_BAND 1002
#define IDC_CHOOSER_TITLE 1132
#define IDC_CHOOSER_SUBTITLE 1133
#define IDC_CHOOSER_ANIMATION 1008
#define IDC_CHOOSER_LIST 1046
#define IDC_CHOOSER_NEW 1001
#define IDC_CHOOSER_HELP 1000
#define ID_CHOOSER_DELETE 40176  // the list's pop-up menu

// --- new project ---------------------------------------------------------------------
#define IDD_NEW_PROJECT 153
#define IDC_NEW_GROUP 1156
#define IDC_NEW_NAME 1002
#define IDC_NEW_DESCRIPTION 1003
#define IDC_NEW_LANGUAGE 1010
#define IDC_NEW_TYPE 1011
#define IDC_NEW_IMPORT 1000
#define IDC_NEW_DATABASE 1061
#define IDC_NEW_DATABASE_HELP 1001
#define IDC_NEW_DEPENDENCY_GROUP 1157
#define IDC_NEW_DEPENDENCIES 1046
// The labels, named so that the Portuguese captions can be put in.
#define IDC_NEW_NAME_LABEL 1201
#define IDC_NEW_DESCRIPTION_LABEL 1202
#define IDC_NEW_LANGUAGE_LABEL 1203
#define IDC_NEW_TYPE_LABEL 1204

// --- Visual Basic import --------------------------------------------------------------
#define IDD_VB_IMPORT 346
#define IDC_VB_REPORT 1002

// --- build dialog -------------------------------------------------------------------------
#define IDD_BUILD 340
#define IDC_BUILD_BAND 1004
#define IDC_BUILD_TITLE 1132
#define IDC_BUILD_STATUS 1133
#define IDC_BUILD_ANIMATION 1008
#define IDC_BUILD_PROGRESS 1071
#define IDC_BUILD_CANCEL 1152
#define IDC_BUILD_OPEN_FOLDER 3
