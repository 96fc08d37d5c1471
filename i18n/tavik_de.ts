<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
  <context>
    <name>AppDialog</name>
    <message>
      <source>Cancel</source>
      <translation>Abbrechen</translation>
    </message>
  </context>
  <context>
    <name>AppLocalizations</name>
    <message>
      <source>ID</source>
      <translation>ID</translation>
    </message>
    <message>
      <source>Name</source>
      <translation>Name</translation>
    </message>
    <message>
      <source>Status</source>
      <translation>Status</translation>
    </message>
    <message>
      <source>Call</source>
      <translation>Anruf</translation>
    </message>
    <message>
      <source>N/A</source>
      <translation>k. A.</translation>
    </message>
    <message>
      <source>PID</source>
      <translation>PID</translation>
    </message>
    <message>
      <source>Bang-Bang</source>
      <translation>Zweipunkt</translation>
    </message>
  </context>
  <context>
    <name>AppNoticeCard</name>
    <message>
      <source>Close</source>
      <translation>Schließen</translation>
    </message>
  </context>
  <context>
    <name>AppUpdateGate</name>
    <message>
      <source>TAVIK must be updated</source>
      <translation>TAVIK muss aktualisiert werden</translation>
    </message>
    <message>
      <source>This version can no longer be used safely. Install the latest release to continue.</source>
      <translation>Diese Version kann nicht mehr sicher verwendet werden. Installieren Sie die neueste Version, um fortzufahren.</translation>
    </message>
    <message>
      <source>Important update available</source>
      <translation>Wichtiges Update verfügbar</translation>
    </message>
    <message>
      <source>Please update TAVIK soon. You can continue for now.</source>
      <translation>Bitte aktualisieren Sie TAVIK bald. Vorerst können Sie weitermachen.</translation>
    </message>
    <message>
      <source>Continue for now</source>
      <translation>Vorerst weitermachen</translation>
    </message>
    <message>
      <source>A newer TAVIK is available</source>
      <translation>Eine neuere TAVIK-Version ist verfügbar</translation>
    </message>
    <message>
      <source>Update for the latest reliability and security improvements.</source>
      <translation>Aktualisieren Sie für die neuesten Verbesserungen bei Zuverlässigkeit und Sicherheit.</translation>
    </message>
    <message>
      <source>Remind me later</source>
      <translation>Später erinnern</translation>
    </message>
  </context>
  <context>
    <name>CAppBar2</name>
    <message>
      <source>Back</source>
      <translation>Zurück</translation>
    </message>
  </context>
  <context>
    <name>ConfirmationDialog</name>
    <message>
      <source>No</source>
      <translation>Nein</translation>
    </message>
    <message>
      <source>Yes</source>
      <translation>Ja</translation>
    </message>
  </context>
  <context>
    <name>DialogKit</name>
    <message>
      <source>Close</source>
      <translation>Schließen</translation>
    </message>
  </context>
  <context>
    <name>DurationSheet</name>
    <message>
      <source>Close</source>
      <translation>Schließen</translation>
    </message>
    <message>
      <source>Zero</source>
      <translation>Null</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>Abbrechen</translation>
    </message>
    <message>
      <source>Confirm</source>
      <translation>Bestätigen</translation>
    </message>
    <message>
      <source>Duration</source>
      <translation>Dauer</translation>
    </message>
  </context>
  <context>
    <name>EditIconDialog</name>
    <message>
      <source>Edit Card</source>
      <translation>Karte bearbeiten</translation>
    </message>
    <message>
      <source>Custom Name</source>
      <translation>Eigener Name</translation>
    </message>
    <message>
      <source>Enter name</source>
      <translation>Name eingeben</translation>
    </message>
    <message>
      <source>Select Icon</source>
      <translation>Symbol wählen</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>Abbrechen</translation>
    </message>
    <message>
      <source>Confirm</source>
      <translation>Bestätigen</translation>
    </message>
  </context>
  <context>
    <name>EditNameDialog</name>
    <message>
      <source>Clear</source>
      <translation>Leeren</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>Abbrechen</translation>
    </message>
    <message>
      <source>Confirm</source>
      <translation>Bestätigen</translation>
    </message>
  </context>
  <context>
    <name>Gallery</name>
    <message>
      <source>Outputs</source>
      <translation>Ausgänge</translation>
    </message>
    <message>
      <source>IP address</source>
      <translation>IP-Adresse</translation>
    </message>
    <message>
      <source>Firmware</source>
      <translation>Firmware</translation>
    </message>
    <message>
      <source>Enabled</source>
      <translation>Aktiviert</translation>
    </message>
    <message>
      <source>Name</source>
      <translation>Name</translation>
    </message>
    <message>
      <source>Garden pump</source>
      <translation>Gartenpumpe</translation>
    </message>
    <message>
      <source>Save</source>
      <translation>Speichern</translation>
    </message>
    <message>
      <source>Module settings</source>
      <translation>Moduleinstellungen</translation>
    </message>
    <message>
      <source>Refresh</source>
      <translation>Aktualisieren</translation>
    </message>
    <message>
      <source>Kitchen</source>
      <translation>Küche</translation>
    </message>
    <message>
      <source>Garden</source>
      <translation>Garten</translation>
    </message>
    <message>
      <source>Living room</source>
      <translation>Wohnzimmer</translation>
    </message>
    <message>
      <source>Garage</source>
      <translation>Garage</translation>
    </message>
    <message>
      <source>Bedroom</source>
      <translation>Schlafzimmer</translation>
    </message>
    <message>
      <source>Pool</source>
      <translation>Pool</translation>
    </message>
    <message>
      <source>Greenhouse</source>
      <translation>Gewächshaus</translation>
    </message>
    <message>
      <source>Temperature sensor</source>
      <translation>Temperatursensor</translation>
    </message>
    <message>
      <source>Delete this schedule?</source>
      <translation>Diesen Zeitplan löschen?</translation>
    </message>
    <message>
      <source>Delete</source>
      <translation>Löschen</translation>
    </message>
    <message>
      <source>The module clock was set.</source>
      <translation>Die Moduluhr wurde gestellt.</translation>
    </message>
    <message>
      <source>Done</source>
      <translation>Fertig</translation>
    </message>
    <message>
      <source>Select sensor</source>
      <translation>Sensor wählen</translation>
    </message>
    <message>
      <source>Schedule name</source>
      <translation>Name des Zeitplans</translation>
    </message>
    <message>
      <source>Morning watering</source>
      <translation>Morgendliche Bewässerung</translation>
    </message>
    <message>
      <source>Value</source>
      <translation>Wert</translation>
    </message>
    <message>
      <source>Active duration</source>
      <translation>Aktive Dauer</translation>
    </message>
    <message>
      <source>Saved</source>
      <translation>Gespeichert</translation>
    </message>
    <message>
      <source>Connection error</source>
      <translation>Verbindungsfehler</translation>
    </message>
  </context>
  <context>
    <name>HomeView</name>
    <message>
      <source>TAVIK</source>
      <translation>TAVIK</translation>
    </message>
  </context>
  <context>
    <name>InfoDialog</name>
    <message>
      <source>Confirm</source>
      <translation>Bestätigen</translation>
    </message>
  </context>
  <context>
    <name>LanguageInitV</name>
    <message>
      <source>Welcome!</source>
      <translation>Willkommen!</translation>
    </message>
    <message>
      <source>Language</source>
      <translation>Sprache</translation>
    </message>
    <message>
      <source>Confirm</source>
      <translation>Bestätigen</translation>
    </message>
  </context>
  <context>
    <name>PickerDialog</name>
    <message>
      <source>Search</source>
      <translation>Suchen</translation>
    </message>
      <message>
        <source>Nothing here.</source>
        <translation>Hier ist nichts.</translation>
    </message>
</context>
  <context>
    <name>Utils</name>
    <message>
      <source>Connection error</source>
      <translation>Verbindungsfehler</translation>
    </message>
      <message>
        <source>The server could not complete the request.</source>
        <translation>Der Server konnte die Anfrage nicht ausführen.</translation>
    </message>
    <message>
        <source>The request did not finish in time.</source>
        <translation>Die Anfrage wurde nicht rechtzeitig abgeschlossen.</translation>
    </message>
    <message>
        <source>Something went wrong.</source>
        <translation>Etwas ist schiefgelaufen.</translation>
    </message>
</context>
</TS>
