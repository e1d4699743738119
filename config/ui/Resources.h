// Resource and command ids of gatevane.exe (shared by the .rc file and the code).
#pragma once

#define IDI_GATEVANE 1
#define IDR_MAINMENU 100
#define IDR_LINKSMENU 101
#define IDD_SELSKIN 200
#define IDC_SKINLIST 201

// Commands (action ids and menu items).
#define ID_CMD_SAVE 40001
#define ID_CMD_EXIT 40002
#define ID_CMD_PASSWORD 40003
#define ID_CMD_HELP 40004
#define ID_CMD_HOMEPAGE 40005
#define ID_CMD_EMAIL 40006
#define ID_CMD_EXPORT 40007
#define ID_CMD_IMPORT 40008
#define ID_CMD_SETRESTR 40009
#define ID_CMD_SETTINGS 40010
#define ID_CMD_IE 40011
#define ID_INTERNETOPTIONS 40020
#define ID_CHANGESKIN 40021
#define ID_ENABLESKINS 40022
#define ID_ABOUT 40023
#define ID_LINKS 40024
#define ID_LINK_FIRST 40100

// Child windows of the main window.
#define IDC_TOOLBAR 1001
#define IDC_STATUSBAR 1002
#define IDC_OPTTREE 1003
#define IDC_USERBOX 1004
#define IDC_PAGEPANEL 1005
