# SPDX-License-Identifier: GPL-3.0-or-later
#
# Gives a package that wixl made its Russian texts: the database's code page
# becomes Cyrillic (1251), which wixl leaves unset, and the texts that wixl
# had to leave empty are set with msibuild, which writes them in that code
# page:
#   cmake -DMSIBUILD=... -DPACKAGE=....msi -DNAME=... -DTITLE=... -DDOWNGRADE=...
#         -P msi_texts.cmake
set(codepage ${PACKAGE}.codepage/_ForceCodepage.idt)
file(WRITE ${codepage} "\r\n\r\n1251\t_ForceCodepage\r\n")
set(updates
  "UPDATE `Property` SET `Value` = '${NAME}' WHERE `Property` = 'ProductName'"
  # A file name in a package is its short name and its long one.
  "UPDATE `Shortcut` SET `Name` = 'CIFROZOR|${NAME}', `Description` = '${TITLE}' WHERE `Shortcut` = 'StartMenuShortcut'"
  "UPDATE `LaunchCondition` SET `Description` = '${DOWNGRADE}' WHERE `Condition` = 'NOT WIX_DOWNGRADE_DETECTED'"
)
execute_process(COMMAND ${MSIBUILD} ${PACKAGE} -i ${codepage} COMMAND_ERROR_IS_FATAL ANY)
foreach(update IN LISTS updates)
  execute_process(COMMAND ${MSIBUILD} ${PACKAGE} -q ${update} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(REMOVE_RECURSE ${PACKAGE}.codepage)
