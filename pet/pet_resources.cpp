/*
 * Installs the pet's two icon pictures, its About dialog and its accelerator table under the ids
 * declared in pet_resources.h.
 */
#include "pet/pet_resources.h"

void InstallPetResources() {
  InstallIconResource(IDI_TALLOWIN, kLargeIconPicture);
  InstallIconResource(IDI_SMALL, kSmallIconPicture);
  const DialogTemplate about{"关于",
                             {{DialogControl::kIcon, 0, MAKEINTRESOURCEA(IDI_TALLOWIN)},
                              {DialogControl::kText, 0, "Tallowin Version 1.0"},
                              {DialogControl::kButton, IDOK, "确定"}}};
  InstallDialogTemplate(IDD_ABOUTBOX, about);
  const ACCEL keys[] = {{FALT, '?', IDM_ABOUT}, {FALT, '/', IDM_ABOUT}};
  // The count 2 matches the two entries of keys.
  InstallAcceleratorTable(IDC_TALLOWIN, keys, 2);
}
