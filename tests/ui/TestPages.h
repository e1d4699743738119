// Ids of the test binary's own page template.
#pragma once
#define IDD_TEST_PAGE 9001
#define IDC_TEST_EDIT 9002
#define IDC_TEST_CHECK 9003
