// Shows one of the builder's pictures (pictures_resource.h) in a static
// control of a page, stretched to the control with halftone stretching so
// that the reduced window stays readable.
//
//     showPicture(GetDlgItem(page, IDC_PREVIEW), dialogRowPicture("LICENSE"));
#pragma once

#include <windows.h>

namespace kv::pages {

// `id` 0 clears the control. The control (SS_BITMAP) keeps the stretched
// copy and repaints it itself; the previous copy is freed. The id stays
// readable in the control's property "kv.picture" (the tests read it).
void showPicture(HWND control, int id);

}  // namespace kv::pages
