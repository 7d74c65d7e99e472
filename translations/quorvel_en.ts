<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>quorvel</name>
    <message>
        <source>Photo albums</source>
        <translation>Photo albums</translation>
    </message>
    <message>
        <source>Photo with</source>
        <translation>Photo with</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Questions</source>
        <translation>Questions</translation>
    </message>
    <message>
        <source>Friends</source>
        <translation>Friends</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Video with</source>
        <translation>Video with</translation>
    </message>
    <message>
        <source>Music</source>
        <translation>Music</translation>
    </message>
    <message>
        <source>Applications</source>
        <translation>Applications</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>Groups</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <source>&amp;Preferences...</source>
        <translation>&amp;Preferences...</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Exit</translation>
    </message>
    <message>
        <source>Quorvel </source>
        <translation>Quorvel </translation>
    </message>
</context>
<context>
    <name>quorvelClass</name>
    <message>
        <source>User ID</source>
        <translation>User ID</translation>
    </message>
    <message>
        <source>Insert user ID here</source>
        <translation>Insert user ID here</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>Close/Minimize</source>
        <translation>Close/Minimize</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Add user to the favorite list</source>
        <translation>Add user to the favorite list</translation>
    </message>
    <message>
        <source>Open/close user info window</source>
        <translation>Open/close user info window</translation>
    </message>
    <message>
        <source>Remove user from the favorite list</source>
        <translation>Remove user from the favorite list</translation>
    </message>
    <message>
        <source>№</source>
        <translation>№</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Change "links buttons" function</source>
        <translation>Change "links buttons" function</translation>
    </message>
    <message>
        <source>Clear favorite users list</source>
        <translation>Clear favorite users list</translation>
    </message>
    <message>
        <source>Load favorite users list</source>
        <translation>Load favorite users list</translation>
    </message>
    <message>
        <source>Save favorite users list</source>
        <translation>Save favorite users list</translation>
    </message>
    <message>
        <source>Move user's position up</source>
        <translation>Move user's position up</translation>
    </message>
    <message>
        <source>Move user's position down</source>
        <translation>Move user's position down</translation>
    </message>
    <message>
        <source>Reload user info from the server</source>
        <translation>Reload user info from the server</translation>
    </message>
    <message>
        <source>Get user online status</source>
        <translation>Get user online status</translation>
    </message>
</context>
</TS>
