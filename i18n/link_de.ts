<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>WsHub</name>
    <message>
        <source>Configuration is not available from %1</source>
        <translation>Konfiguration ist von %1 nicht verfügbar</translation>
    </message>
    <message>
        <source>No configuration received from %1</source>
        <translation>Keine Konfiguration von %1 empfangen</translation>
    </message>
    <message>
        <source>The new IP belongs to another device (%1)</source>
        <translation>Die neue IP gehört zu einem anderen Gerät (%1)</translation>
    </message>
    <message>
        <source>IP %1 belongs to another device (%2)</source>
        <translation>IP %1 gehört zu einem anderen Gerät (%2)</translation>
    </message>
    <message>
        <source>Network scan error: %1</source>
        <translation>Fehler bei der Netzwerksuche: %1</translation>
    </message>
</context>
</TS>
