<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>DashboardAlerts</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Getrennt</translation>
    </message>
    <message>
        <source>Not Found</source>
        <translation>Nicht gefunden</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <source>%1 is unreachable</source>
        <translation>%1 ist nicht erreichbar</translation>
    </message>
    <message>
        <source>Local and remote connections are not available.</source>
        <translation>Lokale und entfernte Verbindungen sind nicht verfügbar.</translation>
    </message>
    <message>
        <source>%1 siren is active</source>
        <translation>Sirene von %1 ist aktiv</translation>
    </message>
    <message>
        <source>Alarm siren output is on.</source>
        <translation>Der Alarmsirenen-Ausgang ist eingeschaltet.</translation>
    </message>
    <message>
        <source>%1 security %2</source>
        <translation>Sicherheit %1: %2</translation>
    </message>
    <message>
        <source>Check zones and siren state.</source>
        <translation>Prüfen Sie Zonen und Sirenenstatus.</translation>
    </message>
    <message>
        <source>%1 needs attention</source>
        <translation>%1 benötigt Aufmerksamkeit</translation>
    </message>
    <message>
        <source>%1 water sensor</source>
        <translation>Wassersensor von %1</translation>
    </message>
    <message>
        <source>The water sensor needs attention.</source>
        <translation>Der Wassersensor benötigt Aufmerksamkeit.</translation>
    </message>
</context>
<context>
    <name>HomeDashboardV</name>
    <message>
        <source>Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>Unreachable</source>
        <translation>Nicht erreichbar</translation>
    </message>
    <message>
        <source>Output </source>
        <translation>Ausgang </translation>
    </message>
    <message>
        <source>Locked</source>
        <translation>Gesperrt</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Input </source>
        <translation>Eingang </translation>
    </message>
    <message>
        <source>Sensor</source>
        <translation>Sensor</translation>
    </message>
    <message>
        <source>Water level</source>
        <translation>Wasserstand</translation>
    </message>
    <message>
        <source>Scene </source>
        <translation>Szene </translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Ausführen</translation>
    </message>
    <message>
        <source>Security</source>
        <translation>Sicherheit</translation>
    </message>
    <message>
        <source>Schedule </source>
        <translation>Zeitplan </translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Aktiviert</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>Deaktiviert</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Important alerts</source>
        <translation>Wichtige Warnungen</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>Favoriten</translation>
    </message>
    <message>
        <source>Rooms</source>
        <translation>Räume</translation>
    </message>
    <message>
        <source>Watering</source>
        <translation>Bewässerung</translation>
    </message>
    <message>
        <source>Home control</source>
        <translation>Haussteuerung</translation>
    </message>
    <message>
        <source>All modules</source>
        <translation>Alle Module</translation>
    </message>
    <message>
        <source>Favorite</source>
        <translation>Favorit</translation>
    </message>
    <message>
        <source>Siren</source>
        <translation>Sirene</translation>
    </message>
    <message>
        <source>No water value is available yet.</source>
        <translation>Noch kein Wasserwert verfügbar.</translation>
    </message>
    <message>
        <source>No watering schedules are configured.</source>
        <translation>Keine Bewässerungszeitpläne eingerichtet.</translation>
    </message>
    <message>
        <source>Rename room</source>
        <translation>Raum umbenennen</translation>
    </message>
    <message>
        <source>Add room</source>
        <translation>Raum hinzufügen</translation>
    </message>
    <message>
        <source>Room name</source>
        <translation>Raumname</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Add to room</source>
        <translation>Zu Raum hinzufügen</translation>
    </message>
    <message>
        <source>Remove favorite</source>
        <translation>Favorit entfernen</translation>
    </message>
    <message>
        <source>Add favorite</source>
        <translation>Als Favorit hinzufügen</translation>
    </message>
    <message>
        <source>Remove from favorites</source>
        <translation>Aus Favoriten entfernen</translation>
    </message>
    <message>
        <source>Add to favorites</source>
        <translation>Zu Favoriten hinzufügen</translation>
    </message>
    <message>
        <source>Remove from this room</source>
        <translation>Aus diesem Raum entfernen</translation>
    </message>
    <message>
        <source>Open module</source>
        <translation>Modul öffnen</translation>
    </message>
    <message>
        <source>Dashboard sections</source>
        <translation>Dashboard-Bereiche</translation>
    </message>
    <message>
        <source>Hide, show, or reorder dashboard sections.</source>
        <translation>Dashboard-Bereiche aus- oder einblenden oder neu anordnen.</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Dashboard</source>
        <translation>Dashboard</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Add item</source>
        <translation>Element hinzufügen</translation>
    </message>
    <message>
        <source>Manage sections</source>
        <translation>Bereiche verwalten</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Mehr</translation>
    </message>
    <message>
        <source>Delete room</source>
        <translation>Raum löschen</translation>
    </message>
    <message>
        <source>Room options</source>
        <translation>Raumoptionen</translation>
    </message>
    <message>
        <source>Room is empty</source>
        <translation>Raum ist leer</translation>
    </message>
    <message>
        <source>Add dashboard items to this room from the Add menu.</source>
        <translation>Fügen Sie diesem Raum über das Menü „Hinzufügen“ Dashboard-Elemente hinzu.</translation>
    </message>
    <message>
        <source>No favorites yet</source>
        <translation>Noch keine Favoriten</translation>
    </message>
    <message>
        <source>Add outputs, sensors, scenes, schedules, or security controls.</source>
        <translation>Fügen Sie Ausgänge, Sensoren, Szenen, Zeitpläne oder Sicherheitssteuerungen hinzu.</translation>
    </message>
    <message>
        <source>Room</source>
        <translation>Raum</translation>
    </message>
    <message>
        <source>Open classic module list</source>
        <translation>Klassische Modulliste öffnen</translation>
    </message>
    <message>
        <source>No modules are visible</source>
        <translation>Keine Module sichtbar</translation>
    </message>
    <message>
        <source>New or hidden modules can still appear above while pairing.</source>
        <translation>Neue oder ausgeblendete Module können beim Koppeln weiterhin oben erscheinen.</translation>
    </message>
    <message>
        <source>Delete room?</source>
        <translation>Raum löschen?</translation>
    </message>
    <message>
        <source>This removes &quot;%1&quot; from the dashboard. Devices and modules are not deleted.</source>
        <translation>&quot;%1&quot; wird aus dem Dashboard entfernt. Geräte und Module werden nicht gelöscht.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
</context>
<context>
    <name>LatestChangesDialog</name>
    <message>
        <source>A new version of the app has been released.</source>
        <translation>Eine neue Version der App wurde veröffentlicht.</translation>
    </message>
    <message>
        <source>To update the current apps, upgrade your module from the Update section to a version higher than 3.10.</source>
        <translation>Um die aktuellen Apps zu aktualisieren, aktualisieren Sie Ihr Modul im Bereich Update auf eine Version höher als 3.10.</translation>
    </message>
    <message>
        <source>If you can't update the module, download app version 3.00.30 from the website.</source>
        <translation>Wenn Sie das Modul nicht aktualisieren können, laden Sie die App-Version 3.00.30 von der Website herunter.</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
