<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa_IR" sourcelanguage="en">
  <context>
    <name>AlreadyRunningDialog</name>
    <message>
      <source>TAVIK is already running</source>
      <translation>تاویک از قبل در حال اجراست</translation>
    </message>
    <message>
      <source>Another copy of TAVIK is using this data folder and did not respond. Switch to its window, or close it and start TAVIK again.</source>
      <translation>نسخهٔ دیگری از تاویک از این پوشهٔ داده استفاده می‌کند و پاسخ نداد. به پنجرهٔ آن بروید، یا آن را ببندید و تاویک را دوباره باز کنید.</translation>
    </message>
    <message>
      <source>Data folder</source>
      <translation>پوشهٔ داده</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>تأیید</translation>
    </message>
  </context>
</TS>
