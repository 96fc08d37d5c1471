<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>DeviceSettingsV</name>
    <message>
        <source>Module name</source>
        <translation>Modulname</translation>
    </message>
    <message>
        <source>Optional</source>
        <translation>Optional</translation>
    </message>
    <message>
        <source>Used to identify this module in the app.</source>
        <translation>Dient zur Erkennung dieses Moduls in der App.</translation>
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
        <source>Error fetching data</source>
        <translation>Fehler beim Abrufen der Daten</translation>
    </message>
    <message>
        <source>Failed to save settings</source>
        <translation>Einstellungen konnten nicht gespeichert werden</translation>
    </message>
</context>
<context>
    <name>ModbusSettingsV</name>
    <message>
        <source>Modbus slave (server) settings</source>
        <translation>Modbus-Slave-(Server-)Einstellungen</translation>
    </message>
    <message>
        <source>Slave ID</source>
        <translation>Slave-ID</translation>
    </message>
    <message>
        <source>Baud rate</source>
        <translation>Baudrate</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Modbus settings</source>
        <translation>Modbus-Einstellungen</translation>
    </message>
    <message>
        <source>Connection error</source>
        <translation>Verbindungsfehler</translation>
    </message>
    <message>
        <source>Enter slave ID</source>
        <translation>Slave-ID eingeben</translation>
    </message>
    <message>
        <source>Slave ID must be numeric</source>
        <translation>Die Slave-ID muss eine Zahl sein</translation>
    </message>
    <message>
        <source>Slave ID must be positive</source>
        <translation>Die Slave-ID darf nicht negativ sein</translation>
    </message>
    <message>
        <source>Enter baud rate</source>
        <translation>Baudrate eingeben</translation>
    </message>
    <message>
        <source>Baud rate must be numeric</source>
        <translation>Die Baudrate muss eine Zahl sein</translation>
    </message>
    <message>
        <source>Baud rate must be at least 9600</source>
        <translation>Die Baudrate muss mindestens 9600 betragen</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Erfolgreich</translation>
    </message>
    <message>
        <source>Slave ID must be between 1 and 247</source>
        <translation>Die Slave-ID muss zwischen 1 und 247 liegen</translation>
    </message>
</context>
<context>
    <name>SimUserDialog</name>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Optional</source>
        <translation>Optional</translation>
    </message>
    <message>
        <source>Phone number</source>
        <translation>Telefonnummer</translation>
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
        <source>Please enter your phone number</source>
        <translation>Bitte geben Sie Ihre Telefonnummer ein</translation>
    </message>
</context>
<context>
    <name>SimUsersV</name>
    <message>
        <source>No SIM users yet</source>
        <translation>Noch keine SIM-Benutzer</translation>
    </message>
    <message>
        <source>Add phone numbers that are allowed to call the device.</source>
        <translation>Fügen Sie Telefonnummern hinzu, die das Gerät anrufen dürfen.</translation>
    </message>
    <message>
        <source>SIM users</source>
        <translation>SIM-Benutzer</translation>
    </message>
    <message>
        <source>Add SIM user</source>
        <translation>SIM-Benutzer hinzufügen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Error fetching data</source>
        <translation>Fehler beim Abrufen der Daten</translation>
    </message>
    <message>
        <source>To change this setting, connect to the device local Wi‑Fi</source>
        <translation>Um diese Einstellung zu ändern, verbinden Sie sich mit dem lokalen WLAN des Geräts</translation>
    </message>
    <message>
        <source>Remove SIM user </source>
        <translation>SIM-Benutzer entfernen: </translation>
    </message>
    <message>
        <source>This phone number is already added</source>
        <translation>Diese Telefonnummer wurde bereits hinzugefügt</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Gespeichert</translation>
    </message>
    <message>
        <source>Error sending data</source>
        <translation>Fehler beim Senden der Daten</translation>
    </message>
</context>
<context>
    <name>TarnoSettingsV</name>
    <message>
        <source>Cubic</source>
        <translation>Quaderförmig</translation>
    </message>
    <message>
        <source>Vertical cylinder</source>
        <translation>Stehender Zylinder</translation>
    </message>
    <message>
        <source>Horizontal cylinder</source>
        <translation>Liegender Zylinder</translation>
    </message>
    <message>
        <source>Lookup table</source>
        <translation>Wertetabelle</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Sensor settings</source>
        <translation>Sensoreinstellungen</translation>
    </message>
    <message>
        <source>Reservoir sensor</source>
        <translation>Behältersensor</translation>
    </message>
    <message>
        <source>Reservoir type</source>
        <translation>Behältertyp</translation>
    </message>
    <message>
        <source>Distance when full (meters)</source>
        <translation>Abstand bei vollem Behälter (Meter)</translation>
    </message>
    <message>
        <source>Distance when empty (meters)</source>
        <translation>Abstand bei leerem Behälter (Meter)</translation>
    </message>
    <message>
        <source>Reservoir volume (liters)</source>
        <translation>Behältervolumen (Liter)</translation>
    </message>
    <message>
        <source>Lookup table points</source>
        <translation>Punkte der Wertetabelle</translation>
    </message>
    <message>
        <source>Define the relationship between sensor readings (X) and water level percentage (Y). Points are sorted.</source>
        <translation>Legen Sie den Zusammenhang zwischen Sensorwerten (X) und Füllstand in Prozent (Y) fest. Die Punkte werden sortiert.</translation>
    </message>
    <message>
        <source>X value (sensor reading)</source>
        <translation>X-Wert (Sensorwert)</translation>
    </message>
    <message>
        <source>Y value (% level)</source>
        <translation>Y-Wert (% Füllstand)</translation>
    </message>
    <message>
        <source>Update point</source>
        <translation>Punkt aktualisieren</translation>
    </message>
    <message>
        <source>Add point</source>
        <translation>Punkt hinzufügen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Error sending data</source>
        <translation>Fehler beim Senden der Daten</translation>
    </message>
    <message>
        <source>Enter a number, such as 1.5</source>
        <translation>Geben Sie eine Zahl ein, etwa 1,5</translation>
    </message>
    <message>
        <source>Enter a number for X and for Y</source>
        <translation>Geben Sie eine Zahl für X und für Y ein</translation>
    </message>
</context>
<context>
    <name>VirtualSensorSettingsV</name>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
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
        <source>Manual</source>
        <translation>Manuell</translation>
    </message>
    <message>
        <source>Linear bounce</source>
        <translation>Linear hin und her</translation>
    </message>
    <message>
        <source>Square</source>
        <translation>Rechteck</translation>
    </message>
    <message>
        <source>Sine-lite</source>
        <translation>Sinus (einfach)</translation>
    </message>
    <message>
        <source>Only changes when you set a runtime or saved value.</source>
        <translation>Ändert sich nur, wenn Sie einen Laufzeit- oder gespeicherten Wert setzen.</translation>
    </message>
    <message>
        <source>Moves by delta and bounces between low and high.</source>
        <translation>Bewegt sich um Delta und pendelt zwischen Minimum und Maximum.</translation>
    </message>
    <message>
        <source>Toggles between low and high using the period.</source>
        <translation>Wechselt im Takt der Periode zwischen Minimum und Maximum.</translation>
    </message>
    <message>
        <source>Cycles smoothly between low and high using a small firmware table.</source>
        <translation>Läuft mit einer kleinen Firmware-Tabelle gleichmäßig zwischen Minimum und Maximum.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Delete sensor</source>
        <translation>Sensor löschen</translation>
    </message>
    <message>
        <source>Virtual sensor</source>
        <translation>Virtueller Sensor</translation>
    </message>
    <message>
        <source>Apply runtime</source>
        <translation>Zur Laufzeit anwenden</translation>
    </message>
    <message>
        <source>Save definition</source>
        <translation>Definition speichern</translation>
    </message>
    <message>
        <source>Sensor </source>
        <translation>Sensor </translation>
    </message>
    <message>
        <source> was not found.</source>
        <translation> wurde nicht gefunden.</translation>
    </message>
    <message>
        <source> is not a virtual sensor.</source>
        <translation> ist kein virtueller Sensor.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Runtime flags</source>
        <translation>Laufzeit-Flags</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Local</source>
        <translation>Lokal</translation>
    </message>
    <message>
        <source>Remote</source>
        <translation>Fern</translation>
    </message>
    <message>
        <source>Pulse error</source>
        <translation>Impulsfehler</translation>
    </message>
    <message>
        <source>Generated values</source>
        <translation>Erzeugte Werte</translation>
    </message>
    <message>
        <source>Value </source>
        <translation>Wert </translation>
    </message>
    <message>
        <source>Apply this value at runtime</source>
        <translation>Diesen Wert zur Laufzeit anwenden</translation>
    </message>
    <message>
        <source>Remove value</source>
        <translation>Wert entfernen</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Pattern</source>
        <translation>Muster</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>Delta</source>
        <translation>Delta</translation>
    </message>
    <message>
        <source>Period</source>
        <translation>Periode</translation>
    </message>
    <message>
        <source>Noise</source>
        <translation>Rauschen</translation>
    </message>
    <message>
        <source>Virtual sensor saved.</source>
        <translation>Virtueller Sensor gespeichert.</translation>
    </message>
    <message>
        <source>Delete this virtual sensor?</source>
        <translation>Diesen virtuellen Sensor löschen?</translation>
    </message>
    <message>
        <source>Virtual sensor deleted.</source>
        <translation>Virtueller Sensor gelöscht.</translation>
    </message>
    <message>
        <source>Runtime value applied.</source>
        <translation>Laufzeitwert angewendet.</translation>
    </message>
    <message>
        <source>Runtime values applied.</source>
        <translation>Laufzeitwerte angewendet.</translation>
    </message>
    <message>
        <source>Enter a number, such as 1.5</source>
        <translation>Geben Sie eine Zahl ein, etwa 1,5</translation>
    </message>
</context>
<context>
    <name>module_watch::LocalSettingsWatch</name>
    <message>
        <source>Error fetching data</source>
        <translation>Fehler beim Abrufen der Daten</translation>
    </message>
</context>
</TS>
