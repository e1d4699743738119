// Resource ids of the program's modal dialogs and their controls.
#pragma once
