// String table ids of a download's progress texts, for a program's .rc file
// and for the code that loads them (download::StringId).
#pragma once

#define IDS_DOWNLOAD_KB_PER_SEC 105
#define IDS_DOWNLOAD_BYTES 107
#define IDS_DOWNLOAD_MB 110
#define IDS_DOWNLOAD_OF 111
#define IDS_DOWNLOAD_KB 112
#define IDS_DOWNLOAD_SEC 113
#define IDS_DOWNLOAD_MIN 114
#define IDS_DOWNLOAD_MIN_SEC 115
#define IDS_DOWNLOAD_COPIED 116
#define IDS_DOWNLOAD_BYTES_PER_SEC 117
