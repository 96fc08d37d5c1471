<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>HomeView</name>
    <message>
        <source>TAVIK</source>
        <translation>TAVIK</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Benachrichtigungen</translation>
    </message>
    <message>
        <source>No modules in this location</source>
        <translation>Keine Module an diesem Ort</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menü</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
</context>
<context>
    <name>ModuleSectionV</name>
    <message>
        <source>Outputs</source>
        <translation>Ausgänge</translation>
    </message>
    <message>
        <source>No data</source>
        <translation>Keine Daten</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Locations</source>
        <translation>Orte</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Update device software</source>
        <translation>Gerätesoftware aktualisieren</translation>
    </message>
    <message>
        <source>To update, you must be connected to the device local Wi‑Fi network.</source>
        <translation>Für das Update müssen Sie mit dem lokalen WLAN-Netzwerk des Geräts verbunden sein.</translation>
    </message>
</context>
<context>
    <name>DrawerV</name>
    <message>
        <source>Sign out from this account?</source>
        <translation>Von diesem Konto abmelden?</translation>
    </message>
    <message>
        <source>TAVIK</source>
        <translation>TAVIK</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Benutzer</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Design</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Benachrichtigungen</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Geräte</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Contact support</source>
        <translation>Support kontaktieren</translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation>Datenschutz</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <source>App version</source>
        <translation>App-Version</translation>
    </message>
    <message>
        <source>Locations</source>
        <translation>Orte</translation>
    </message>
    <message>
        <source>Sort modules</source>
        <translation>Module sortieren</translation>
    </message>
    <message>
        <source>Manage locations</source>
        <translation>Orte verwalten</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manuell</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Edit manual order</source>
        <translation>Manuelle Reihenfolge bearbeiten</translation>
    </message>
</context>
<context>
    <name>HomeLocations</name>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Unassigned</source>
        <translation>Nicht zugeordnet</translation>
    </message>
</context>
<context>
    <name>HomeLocationsV</name>
    <message>
        <source>Locations</source>
        <translation>Standorte</translation>
    </message>
    <message>
        <source>Add location</source>
        <translation>Standort hinzufügen</translation>
    </message>
    <message>
        <source>Create location</source>
        <translation>Standort erstellen</translation>
    </message>
    <message>
        <source>No locations yet</source>
        <translation>Noch keine Standorte</translation>
    </message>
    <message>
        <source>Group modules by home, workplace, customer, or any location. This is optional and works offline.</source>
        <translation>Gruppieren Sie Module nach Zuhause, Arbeitsplatz, Kunde oder einem beliebigen Standort. Dies ist optional und funktioniert auch offline.</translation>
    </message>
    <message>
        <source>No modules</source>
        <translation>Keine Module</translation>
    </message>
    <message>
        <source>1 module</source>
        <translation>1 Modul</translation>
    </message>
    <message>
        <source>%1 modules</source>
        <translation>%1 Module</translation>
    </message>
    <message>
        <source>Assign modules</source>
        <translation>Module zuweisen</translation>
    </message>
    <message>
        <source>Rename location</source>
        <translation>Standort umbenennen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Delete location?</source>
        <translation>Standort löschen?</translation>
    </message>
    <message>
        <source>This removes &quot;%1&quot; from your locations. Modules are not deleted.</source>
        <translation>&quot;%1&quot; wird aus Ihren Standorten entfernt. Module werden nicht gelöscht.</translation>
    </message>
    <message>
        <source>No modules available</source>
        <translation>Keine Module verfügbar</translation>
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
        <source>More</source>
        <translation>Mehr</translation>
    </message>
    <message>
        <source>Drag, or press Alt+Up or Alt+Down, to move</source>
        <translation>Zum Verschieben ziehen oder Alt+Pfeil nach oben/unten drücken</translation>
    </message>
    <message>
        <source>Location name</source>
        <translation>Name des Standorts</translation>
    </message>
    <message>
        <source>Assign locations</source>
        <translation>Standorte zuweisen</translation>
    </message>
    <message>
        <source>Manual order</source>
        <translation>Manuelle Reihenfolge</translation>
    </message>
    <message>
        <source>No modules in this location</source>
        <translation>Keine Module an diesem Standort</translation>
    </message>
</context>
<context>
    <name>PrivacyOptionsSheet</name>
    <message>
        <source>Privacy</source>
        <translation>Datenschutz</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Datenschutzerklärung</translation>
    </message>
    <message>
        <source>Privacy Choices</source>
        <translation>Datenschutzoptionen</translation>
    </message>
</context>
</TS>
