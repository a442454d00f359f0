// The plenvar command.
#pragma once

// The handler the host calls when the user types plenvar.
void flattenCommand();
