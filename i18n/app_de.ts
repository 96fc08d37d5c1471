<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
  <context>
    <name>AlreadyRunningDialog</name>
    <message>
      <source>TAVIK is already running</source>
      <translation>TAVIK läuft bereits</translation>
    </message>
    <message>
      <source>Another copy of TAVIK is using this data folder and did not respond. Switch to its window, or close it and start TAVIK again.</source>
      <translation>Eine andere Instanz von TAVIK verwendet diesen Datenordner und hat nicht geantwortet. Wechseln Sie zu ihrem Fenster oder schließen Sie sie und starten Sie TAVIK erneut.</translation>
    </message>
    <message>
      <source>Data folder</source>
      <translation>Datenordner</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>OK</translation>
    </message>
  </context>
</TS>
