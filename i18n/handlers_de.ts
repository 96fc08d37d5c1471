<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Handlers</name>
    <message>
        <source>Changed on the module</source>
        <translation>Auf dem Modul geändert</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Gespeichert</translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation>Gelöscht</translation>
    </message>
    <message>
        <source>Executed</source>
        <translation>Ausgeführt</translation>
    </message>
    <message>
        <source>Error sending data</source>
        <translation>Fehler beim Senden der Daten</translation>
    </message>
    <message>
        <source>Not implemented</source>
        <translation>Nicht implementiert</translation>
    </message>
    <message>
        <source>Output is locked by the security system</source>
        <translation>Der Ausgang ist durch das Sicherheitssystem gesperrt</translation>
    </message>
    <message>
        <source>Unable to send data to module</source>
        <translation>Daten können nicht an Modul gesendet werden</translation>
    </message>
    <message>
        <source>Local connection required</source>
        <translation>Lokale Verbindung erforderlich</translation>
    </message>
    <message>
        <source>Remove?</source>
        <translation>Entfernen?</translation>
    </message>
    <message>
        <source>This will remove your remote access to %1 from TAVIK servers and delete this device's local cache from this app. Restoring access may require being physically near the device and adding it again. Continue?</source>
        <translation>Dies entfernt Ihren Fernzugriff auf %1 von den TAVIK-Servern und löscht den lokalen Cache dieses Geräts aus dieser App. Zum Wiederherstellen des Zugriffs müssen Sie möglicherweise in physischer Nähe des Geräts sein und es erneut hinzufügen. Fortfahren?</translation>
    </message>
    <message>
        <source>Saved, restarting...</source>
        <translation>Gespeichert, wird neu gestartet...</translation>
    </message>
    <message>
        <source>Module configuration not available</source>
        <translation>Modulkonfiguration nicht verfügbar</translation>
    </message>
    <message>
        <source>Name sent to the module</source>
        <translation>Name an das Modul gesendet</translation>
    </message>
</context>
</TS>
