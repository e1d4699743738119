// Resource ids of the program's modal dialogs and their controls.
#pragma once

// The export/import dialog.
#define IDD_EXPIMP 4000
#define IDC_EXPIMP_OPTLABEL 4001
#define IDC_EXPIMP_BOX1 4002  // boxes 1 to 10 are 4002 to 4011, in box order
#define IDC_EXPIMP_FILELABEL 4020
#define IDC_EXPIMP_FILE 4021
#define IDC_EXPIMP_BROWSE 4022

// The program settings dialog.
#define IDD_PROGSETTINGS 4100
#define IDC_PROGSET_CHANGEPASS 4101
#define IDC_PROGSET_LOCAL 4102
#define IDC_PROGSET_EXTERNAL 4103
#define IDC_PROGSET_FILE 4104
#define IDC_PROGSET_BROWSE 4105

// The administrator password dialog.
#define IDD_ADMINPASS 4200
#define IDC_ADMINPASS_ENTER 4201
#define IDC_ADMINPASS_CONFIRM 4202
