// Resource numbers shared by the probe's template and its code.
#pragma once

#define IDD_PROBE 100
#define IDC_PROBE_TEXT 1001
