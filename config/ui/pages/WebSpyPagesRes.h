// Resource ids of this area's page and dialog templates and their controls.
#pragma once
