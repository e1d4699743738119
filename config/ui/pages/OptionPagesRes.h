// Resource ids of this area's page and dialog templates and their controls.
#pragma once

// The body of every browser-setting page; its controls are made from the page's field table.
#define IDD_OPTIONPAGE 2000
// Controls of the option pages, by the field they edit: the check box or edit of field n is
// IDC_FIELD + n, the label above an edit IDC_FIELDLABEL + n, its browse button IDC_FIELDBROWSE + n.
#define IDC_FIELD 2100
#define IDC_FIELDLABEL 2200
#define IDC_FIELDBROWSE 2300
// The toolbar page's button list.
#define IDC_BTNLISTVIEW 2050

// The restrictions viewer.
#define IDD_SETRESTR 2500
#define IDC_RESTRLIST 2501
#define IDC_SAVETOFILE 2502
