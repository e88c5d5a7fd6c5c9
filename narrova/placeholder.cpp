// The dialogue runner library; its sources join as they are written.
