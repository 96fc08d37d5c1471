<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Errors</name>
    <message>
        <source>The firmware server address is not https</source>
        <translation>Die Adresse des Firmware-Servers ist nicht https</translation>
    </message>
    <message>
        <source>Module connection unavailable</source>
        <translation>Verbindung zum Modul nicht verfügbar</translation>
    </message>
    <message>
        <source>The module's settings could not be read</source>
        <translation>Die Einstellungen des Moduls konnten nicht gelesen werden</translation>
    </message>
    <message>
        <source>No stored configuration for this module</source>
        <translation>Für dieses Modul ist keine Konfiguration gespeichert</translation>
    </message>
    <message>
        <source>No sensor with this ID</source>
        <translation>Kein Sensor mit dieser ID</translation>
    </message>
    <message>
        <source>Local sign-in unavailable</source>
        <translation>Lokale Anmeldung nicht verfügbar</translation>
    </message>
</context>
<context>
    <name>SpecialModeDialog</name>
    <message>
        <source>DEMO</source>
        <translation>DEMO</translation>
    </message>
    <message>
        <source>OFFLINE</source>
        <translation>OFFLINE</translation>
    </message>
</context>
</TS>
