# SPDX-License-Identifier: GPL-3.0-or-later
#
# Finishes a package that wixl made, with msibuild, in what wixl cannot
# write:
#  - its Russian texts: the database's code page becomes Cyrillic (1251),
#    which wixl leaves unset, and the texts wixl had to leave empty are set
#    again, in that code page;
#  - an update that never interrupts a pupil: before the old program's file
#    is replaced, it is moved aside to cifrozor.old (a running exe can be
#    moved, not written over), so that the new program is in place for the
#    next start while a running one goes on; the moved file is removed right
#    after (or, while that program still runs, by the next update or the
#    removal), and the old version's removal comes after the new files, so
#    that it leaves the file they share in place;
#  - no restart in silent mode, which would end a pupil's work.
#   cmake -DMSIBUILD=... -DPACKAGE=....msi -DNAME=... -DTITLE=... -DDOWNGRADE=...
#         -P msi_finish.cmake
set(codepage ${PACKAGE}.codepage/_ForceCodepage.idt)
file(WRITE ${codepage} "\r\n\r\n1251\t_ForceCodepage\r\n")
set(queries
  "UPDATE `Property` SET `Value` = '${NAME}' WHERE `Property` = 'ProductName'"
  # A file name in a package is its short name and its long one.
  "UPDATE `Shortcut` SET `Name` = 'CIFROZOR|${NAME}', `Description` = '${TITLE}' WHERE `Shortcut` = 'StartMenuShortcut'"
  "UPDATE `LaunchCondition` SET `Description` = '${DOWNGRADE}' WHERE `Condition` = 'NOT WIX_DOWNGRADE_DETECTED'"
  "CREATE TABLE `MoveFile` (`FileKey` CHAR(72) NOT NULL, `Component_` CHAR(72) NOT NULL, `SourceName` CHAR(255) LOCALIZABLE, `DestName` CHAR(255) LOCALIZABLE, `SourceFolder` CHAR(72), `DestFolder` CHAR(72) NOT NULL, `Options` SHORT NOT NULL PRIMARY KEY `FileKey`)"
  "INSERT INTO `MoveFile` (`FileKey`, `Component_`, `SourceName`, `DestName`, `SourceFolder`, `DestFolder`, `Options`) VALUES ('PutAside', 'Program', 'cifrozor.exe', 'cifrozor.old', 'INSTALLDIR', 'INSTALLDIR', 1)"
  "INSERT INTO `RemoveFile` (`FileKey`, `Component_`, `FileName`, `DirProperty`, `InstallMode`) VALUES ('PutAside', 'Program', 'cifrozor.old', 'INSTALLDIR', 3)"
  # The move comes before the removal of files (3500), which takes the moved
  # file at once where no program runs from it.
  "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('MoveFiles', 3450)"
  "UPDATE `InstallExecuteSequence` SET `Sequence` = 6650 WHERE `Action` = 'RemoveExistingProducts'"
  "INSERT INTO `Property` (`Property`, `Value`) VALUES ('REBOOT', 'ReallySuppress')"
)
execute_process(COMMAND ${MSIBUILD} ${PACKAGE} -i ${codepage} COMMAND_ERROR_IS_FATAL ANY)
foreach(query IN LISTS queries)
  execute_process(COMMAND ${MSIBUILD} ${PACKAGE} -q ${query} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(REMOVE_RECURSE ${PACKAGE}.codepage)
